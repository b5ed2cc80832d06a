// The peer of the start-up benchmark: the least a Qt WebEngine program does to show a page.
#include <QApplication>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv)
{
    // Qt WebEngine needs OpenGL context sharing switched on before the QApplication object is
    // constructed, so this attribute has to come first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vornaly-bench-bare <url> [<width>x<height>]\n");
        return 2;
    }
    QWebEngineView view;
    // The startup benchmark reads standard error until it sees "page loaded: " and a newline. The
    // flush sends the line out at once, and the bool is ignored, so a failed load prints it too.
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&view](bool) {
        std::fprintf(stderr, "page loaded: %s\n", view.url().toString().toUtf8().constData());
        std::fflush(stderr);
    });
    // Default size, kept unless argv[2] gives two positive numbers: "800x600" becomes 800 by 600,
    // while "800x" or "800" leaves it unchanged.
    QSize size(769, 288);
    if (argc > 2) {
        const QStringList wh = QString::fromLatin1(argv[2]).split('x');
        if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0)
            size = QSize(wh[0].toInt(), wh[1].toInt());
    }
    view.resize(size);
    // fromUserInput also accepts a bare host name or a local path.
    view.load(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
    view.show();
    return app.exec();
}
