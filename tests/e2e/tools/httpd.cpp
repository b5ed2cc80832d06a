// A web server on 127.0.0.1 for the end-to-end scripts:
//   vornaly-e2e-httpd PATH DELAY_MS FILE [PATH DELAY_MS FILE ...]
// answers PATH with the HTML in FILE after DELAY_MS milliseconds, prints its address
// (http://127.0.0.1:PORT) on a line of its own and serves until it is ended.
#include "support/HttpServer.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 4 || (argc - 1) % 3 != 0) {
        std::fprintf(stderr, "usage: %s PATH DELAY_MS FILE [PATH DELAY_MS FILE ...]\n", argv[0]);
        return 2;
    }
    LocalHttpServer server;
    if (!server.listening()) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1\n", argv[0]);
        return 1;
    }
    for (int i = 1; i + 2 < argc; i += 3) {
        QFile file(QString::fromLocal8Bit(argv[i + 2]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i + 2]);
            return 1;
        }
        LocalHttpServer::Response response;
        response.headers = "Content-Type: text/html\r\n";
        response.body = file.readAll();
        response.delayMs = std::atoi(argv[i + 1]);
        server.serve(argv[i], response);
    }
    std::printf("%s\n", qPrintable(server.url("")));
    std::fflush(stdout);
    // Until a signal ends the process; the server's own thread does the work.
    for (;;)
        ::pause();
}
