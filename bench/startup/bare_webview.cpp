// The peer of the start-up benchmark: the least a Qt WebEngine program does to show a page.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vornaly-bench-bare <url>\n");
        return 2;
    }
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&view](bool) {
        std::fprintf(stderr, "page loaded: %s\n", view.url().toString().toUtf8().constData());
        std::fflush(stderr);
    });
    view.resize(769, 288);
    view.load(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
    view.show();
    return app.exec();
}
