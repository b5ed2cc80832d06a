#pragma once
// A small HTTP server on 127.0.0.1 in a thread of the test, answering each path with a response
// the test set up. Each connection is closed after its answer.
#include <QByteArray>
#include <QMap>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    struct Response {
        int status = 200;
        QByteArray headers; // further header lines, each ending with "\r\n"
        QByteArray body;
        // The body goes out in this many pieces with a pause between them, so a client sees it come.
        int pieces = 1;
        int pauseMs = 0;
        // When set, the connection is closed after this many bytes of the announced body.
        qsizetype cutAfter = -1;
        // Nothing at all is sent for this long: a server that is slow to answer.
        int delayMs = 0;
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool listening() const { return port_ != 0; }
    void serve(const QByteArray& path, const Response& response);
    QString url(const QByteArray& path) const;
    int requestsFor(const QByteArray& path) const;

private:
    void run();
    void answer(int connection);

    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QMap<QByteArray, Response> responses_;
    QMap<QByteArray, int> requests_;
    std::thread thread_;
    std::vector<std::thread> connections_; // touched by the accepting thread only, until it ends
};
