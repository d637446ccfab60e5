#pragma once

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

// A socket in front of a print server, on a thread of its own so that it
// keeps going whatever the GUI thread does.  It passes requests on, but holds
// those of one IPP operation (and all that follow on their connection) until
// opened or cut; with no server behind it, it accepts and never answers.
class ServerGate {
public:
    static constexpr int kNone = -1;  // hold no operation
    static constexpr int kAny = 0;    // hold every request
    static constexpr int kCreateJob = 0x0005;
    static constexpr int kSendDocument = 0x0006;

    ServerGate(const QString& server, int heldOperation) : server_(server), held_(heldOperation) {
        context_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &context_, [this] { listen(); }, Qt::BlockingQueuedConnection);
    }
    ~ServerGate() {
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                links_.clear();
                qDeleteAll(context_.children());
                context_.moveToThread(qApp->thread());
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    ServerGate(const ServerGate&) = delete;
    ServerGate& operator=(const ServerGate&) = delete;

    QByteArray socket() const { return folder_.filePath("gate.sock").toUtf8(); }
    bool listening() const { return listening_; }
    int connections() const { return connections_; }
    int holding() const { return holding_; }  // requests held back now

    // Holds every request from now on, as a server that stalls.
    void holdAll() { held_ = kAny; }
    // Passes on what it holds, and holds nothing more.
    void open() { release(false); }
    // Drops the connections it holds.
    void cut() { release(true); }

private:
    struct Link {
        QLocalSocket* client = nullptr;
        QLocalSocket* server = nullptr;
        QByteArray unsent;
        bool classified = false;  // the current request's operation is known
        bool holding = false;
    };

    void listen() {
        auto* listener = new QLocalServer(&context_);
        listening_ = listener->listen(QString::fromUtf8(socket()));
        QObject::connect(listener, &QLocalServer::newConnection, listener, [this, listener] {
            while (QLocalSocket* client = listener->nextPendingConnection()) accept(client);
        });
    }

    void accept(QLocalSocket* client) {
        ++connections_;
        if (server_.isEmpty()) return;  // read nothing, answer nothing
        auto link = std::make_shared<Link>();
        link->client = client;
        link->server = new QLocalSocket(client);
        links_.push_back(link);
        // The connections live as long as the client socket, and keep the link.
        const auto up = [this, link] { forward(*link); };
        QObject::connect(client, &QLocalSocket::readyRead, client, up);
        QObject::connect(link->server, &QLocalSocket::connected, client, up);
        QObject::connect(link->server, &QLocalSocket::readyRead, client,
                         [link] { link->client->write(link->server->readAll()); });
        QObject::connect(link->server, &QLocalSocket::disconnected, client,
                         [link] { link->client->disconnectFromServer(); });
        QObject::connect(link->server, &QLocalSocket::errorOccurred, client,
                         [link] { link->client->disconnectFromServer(); });
        QObject::connect(client, &QLocalSocket::disconnected, client, [this, link] {
            if (link->holding) --holding_;
            link->holding = false;
            link->server->abort();
            link->client->deleteLater();
            std::erase(links_, link);
        });
        link->server->connectToServer(server_);
    }

    // The IPP operation of a request (an HTTP POST), once enough of it is in.
    static int operation(const QByteArray& request) {
        const qsizetype headerEnd = request.indexOf("\r\n\r\n");
        if (headerEnd < 0) return kNone;
        qsizetype body = headerEnd + 4;
        if (request.left(headerEnd).toLower().contains("transfer-encoding: chunked")) {
            const qsizetype sizeEnd = request.indexOf("\r\n", body);
            if (sizeEnd < 0) return kNone;
            body = sizeEnd + 2;
        }
        if (request.size() < body + 4) return kNone;
        return (static_cast<uchar>(request[body + 2]) << 8) | static_cast<uchar>(request[body + 3]);
    }

    // Passes the client's bytes on; a request's are kept until its operation
    // is known, and from a held operation on, the connection's are left unread.
    void forward(Link& link) {
        if (link.holding || link.server->state() != QLocalSocket::ConnectedState) return;
        const QByteArray data = link.client->readAll();
        if (data.startsWith("POST ")) link.classified = false;
        link.unsent += data;
        if (!link.classified) {
            const int op = operation(link.unsent);
            if (op == kNone) return;
            link.classified = true;
            const int held = held_;
            if (held == kAny || (held != kNone && op == held)) {
                link.holding = true;
                ++holding_;
                return;
            }
        }
        link.server->write(link.unsent);
        link.unsent.clear();
    }

    void release(bool drop) {
        QMetaObject::invokeMethod(
            &context_,
            [this, drop] {
                held_ = kNone;
                for (const auto& link : std::vector(links_)) {
                    if (!link->holding) continue;
                    link->holding = false;
                    --holding_;
                    if (drop) {
                        link->server->abort();
                        link->client->abort();
                    } else {
                        forward(*link);
                    }
                }
            },
            Qt::BlockingQueuedConnection);
    }

    QTemporaryDir folder_;
    const QString server_;
    std::atomic<int> held_;
    std::atomic<bool> listening_ = false;
    std::atomic<int> connections_ = 0;
    std::atomic<int> holding_ = 0;
    QThread thread_;
    QObject context_;
    std::vector<std::shared_ptr<Link>> links_;  // on the gate's thread only
};
