// The private print server the printing tests run against (cups_server.py
// starts it and points CUPS_SERVER at it), and what they ask it.
#pragma once

#include <cups/cups.h>

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

inline constexpr auto kQueue = "ledovar-pdf";  // the server's default queue
inline constexpr auto kOtherQueue = "ledovar-other";

// Runs cups_server.py, as the run that started this test gave it; true when
// it succeeds.
bool cupsServer(const QStringList& arguments);

// A queue like the server's default one, on its own default paper.
bool addQueue(const QString& name, const QString& pageSize = QString());

// Runs one of the CUPS tools (on the PATH cups_server.py gives) against the
// private server; a failure fails the test.
void cupsTool(const QString& program, const QStringList& arguments);

// A print server of the test's own, started and stopped with cups_server.py;
// it never outlives the test.
class PrivateServer {
public:
    ~PrivateServer() { stop(); }
    bool start() { return run("start"); }
    bool stop() { return run("stop"); }
    QString socket() const {
        QFile record(state_.filePath("server.json"));
        record.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(record.readAll())["socket"].toString();
    }

private:
    bool run(const char* action) { return cupsServer({action, state_.path()}); }
    QTemporaryDir state_;
};

// Points the printing (and the test's own libcups calls) at another server
// for as long as it lives.
class ServerSwitch {
public:
    explicit ServerSwitch(const QByteArray& server) : own_(qgetenv("CUPS_SERVER")) {
        qputenv("CUPS_SERVER", server);
        cupsSetServer(nullptr);  // forget the server already looked up
    }
    ~ServerSwitch() {
        qputenv("CUPS_SERVER", own_);
        cupsSetServer(nullptr);
    }
    ServerSwitch(const ServerSwitch&) = delete;
    ServerSwitch& operator=(const ServerSwitch&) = delete;

private:
    QByteArray own_;
};

struct JobCounts {
    int completed = 0;
    int unfinished = 0;  // pending, held or printing
    int total = 0;
    bool operator==(const JobCounts&) const = default;
};

JobCounts jobCounts();

// The latest job on a queue of the server, or on any.
int latestJob(const QString& queue);

// The paper the server was asked to print a job on (its "media").
QString mediaOfJob(int job);

// The document of a job as the server received it, in its spool folder.
QString spooledDocument(int job);
