/*
 * Serves HTTP for tests on a loopback port the kernel picks. The constructor binds and starts an
 * accepting thread in run(), and that thread gives each accepted connection its own thread running
 * answer(). answer reads the request head, takes the target from the request line as the path,
 * counts it, and picks the Response registered by serve(), or a 404 if none was. The test thread
 * calls serve and requestsFor while answer threads read and count, so those maps are only touched
 * under mutex_. Waits are cut into short polls and sleeps that check stop_, so the destructor's
 * joins are not held up by them.
 */
#include "support/HttpServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool waitReadable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

// Loops because send may take fewer bytes than offered; a zero or failed send gives false, and
// size 0 gives true at once.
bool sendAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        // No SIGPIPE when the client has gone (a cancelled download closes its end).
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

LocalHttpServer::LocalHttpServer()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // On failure port_ stays 0, so listening() is false and no thread starts.
    if (listener_ < 0)
        return;
    const int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel choose a free port, which getsockname writes back into address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // The accepting thread is joined first: it alone appends to connections_, so the vector can
    // only be walked here after it has ended.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    for (std::thread& t : connections_)
        t.join();
    if (listener_ >= 0)
        ::close(listener_);
}

void LocalHttpServer::serve(const QByteArray& path, const Response& response)
{
    std::lock_guard lock(mutex_);
    responses_[path] = response;
}

QString LocalHttpServer::url(const QByteArray& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromLatin1(path));
}

int LocalHttpServer::requestsFor(const QByteArray& path) const
{
    std::lock_guard lock(mutex_);
    return requests_.value(path);
}

void LocalHttpServer::run()
{
    while (!stop_) {
        // The 50 ms poll bounds how long a set stop_ goes unnoticed while no client connects.
        if (!waitReadable(listener_, 50))
            continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Each on its own: a connection the client opens ahead and leaves idle holds up nothing.
        connections_.emplace_back([this, connection] {
            answer(connection);
            ::close(connection);
        });
    }
}

void LocalHttpServer::answer(int connection)
{
    QByteArray request;
    // Only the head up to the blank line is read; 5 s of silence or a closed peer ends the
    // connection without an answer.
    while (!request.contains("\r\n\r\n")) {
        if (stop_ || !waitReadable(connection, 5000))
            return;
        char buffer[4096];
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, n);
    }
    // "GET /path?query HTTP/1.1"
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QByteArray path = words.size() >= 2 ? words[1] : QByteArray();

    Response response;
    {
        std::lock_guard lock(mutex_);
        // Counted before the lookup and the delay, so unserved paths are counted too, and a
        // delayed request already shows in requestsFor.
        ++requests_[path];
        response = responses_.value(
            path,
            Response{.status = 404, .headers = {}, .body = "not here", .pieces = 1, .pauseMs = 0, .cutAfter = -1});
    }
    // Sleeps in 50 ms steps, so a delayMs of 120 waits 150 ms.
    for (int waited = 0; waited < response.delayMs && !stop_; waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (stop_)
        return;
    // Content-Length always announces the whole body, even when cutAfter sends less, so the client
    // sees a body that ends early.
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) +
        (response.status == 200 ? " OK" : " Error") +
        "\r\nContent-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n" +
        response.headers + "\r\n";
    if (!sendAll(connection, head.constData(), head.size()))
        return;
    const qsizetype total =
        response.cutAfter >= 0 ? std::min(response.cutAfter, response.body.size()) : response.body.size();
    const int pieces = std::max(response.pieces, 1);
    qsizetype sent = 0;
    for (int i = 1; i <= pieces && !stop_; ++i) {
        // A total of 10 bytes in 3 pieces gives ends 3, 6 and 10, so pieces of 3, 3 and 4 bytes;
        // the last end always equals total.
        const qsizetype end = total * i / pieces;
        if (!sendAll(connection, response.body.constData() + sent, end - sent))
            return;
        sent = end;
        if (i < pieces && response.pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(response.pauseMs));
    }
}
