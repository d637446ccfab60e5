// Printing the pinout window on the private print server that
// cups_server.py starts (CUPS_SERVER points at it), directly or through a
// gate that holds, drops or never answers the requests.  The program's own
// printer, given a shorter deadline for the server and a link to the CUPS
// library that the tests can take away.
#include <cups/cups.h>
#include <dlfcn.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QtTest>
#include <atomic>

#include "Application.h"
#include "CalculatorWindow.h"
#include "Controls.h"
#include "ErrorBox.h"
#include "ModalAnswer.h"
#include "PinoutWindow.h"
#include "Printer.h"

namespace {

CalculatorWindow* calculator = nullptr;

constexpr auto kQueue = "ledovar-pdf";  // the server's default queue
constexpr auto kOtherQueue = "ledovar-other";
constexpr int kDeadlineMs = 5000;
// The longest a window may leave an event unanswered.
constexpr qint64 kLongestStallMs = 100;

// Runs cups_server.py, as the run that started this test gave it; true when
// it succeeds.
bool cupsServer(const QStringList& arguments) {
    const QJsonArray command = QJsonDocument::fromJson(qgetenv("LEDOVAR_CUPS_SERVER")).array();
    QStringList argv;
    for (const QJsonValue& part : command) argv << part.toString();
    if (argv.isEmpty()) return false;
    const QString program = argv.takeFirst();
    QProcess script;
    script.start(program, argv + arguments);
    return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit &&
           script.exitCode() == 0;
}

// A queue like the server's default one, on its own default paper.
bool addQueue(const QString& name, const QString& pageSize = QString()) {
    QStringList arguments{"queue", qEnvironmentVariable("LEDOVAR_CUPS_STATE"), name};
    if (!pageSize.isEmpty()) arguments << pageSize;
    return cupsServer(arguments);
}

// Runs one of the CUPS tools (on the PATH cups_server.py gives) against the
// private server.
void cupsTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    QVERIFY2(tool.waitForFinished(30000) && tool.exitCode() == 0,
             qPrintable(program + ": " + tool.readAllStandardError()));
}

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

JobCounts jobCounts() {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    JobCounts counts;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].state == IPP_JSTATE_COMPLETED) ++counts.completed;
        if (jobs[i].state < IPP_JSTATE_STOPPED) ++counts.unfinished;
    }
    counts.total = std::max(count, 0);
    cupsFreeJobs(count, jobs);
    return counts;
}

Printer* printer = nullptr;  // the one the pinout window prints with

bool Printing() {
    return printer->isPrinting();
}

// Waits until the print has been sent or has failed.
bool printEnded() {
    return QTest::qWaitFor([] { return !Printing(); }, kDeadlineMs + 5000);
}

// Waits until the print has ended, and then until the server has finished
// every job it holds.
JobCounts settledJobCounts() {
    if (!printEnded()) qWarning("the print did not end");
    JobCounts counts = jobCounts();
    for (int i = 0; i < 600 && counts.unfinished > 0; ++i) {
        QTest::qWait(50);
        counts = jobCounts();
    }
    return counts;
}

bool printed = false;  // whether this process has printed yet

void pressPrint() {
    printed = true;
    button(calculator->pinoutWindow(), "printButton")->click();
}

// Presses "Tisk" and answers the error box the job ends with.
ModalAnswer printAndAnswer() {
    return answerModal(
        [] {
            pressPrint();
            QVERIFY(printEnded());
        },
        Qt::Key_Return);
}

QString tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The smallest rectangle around whatever is not white, in millimetres.
QRectF inkedMillimetres(const QImage& page, qreal dpi) {
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if ((row[x] & 0xffffff) == 0xffffff) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    const qreal mm = 25.4 / dpi;
    return QRectF(left * mm, top * mm, (right + 1 - left) * mm, (bottom + 1 - top) * mm);
}

// The picture's place on the first page of a PDF, in millimetres from the
// paper's top-left.
QRectF pictureOnPage(const QString& pdf) {
    QTemporaryDir images;
    constexpr int kDpi = 300;
    tool("pdftoppm",
         {"-r", QString::number(kDpi), "-png", "-singlefile", pdf, images.filePath("page")});
    const QImage page = QImage(images.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
    return page.isNull() ? QRectF() : inkedMillimetres(page, kDpi);
}

// The page size pdfinfo reads from a PDF, in points.
QSizeF pageSizeOf(const QString& pdf) {
    const QRegularExpressionMatch size =
        QRegularExpression("Page size: +([0-9.]+) x ([0-9.]+) pts")
            .match(tool("pdfinfo", {pdf}));
    return size.hasMatch() ? QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble())
                           : QSizeF();
}

// The latest job on a queue of the server, or on any.
int latestJob(const QString& queue) {
    cups_job_t* jobs = nullptr;
    const QByteArray name = queue.toUtf8();
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs,
                                   queue.isEmpty() ? nullptr : name.constData(), 0,
                                   CUPS_WHICHJOBS_ALL);
    int latest = 0;
    for (int i = 0; i < count; ++i) latest = std::max(latest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return latest;
}

// The paper the server was asked to print a job on (its "media").
QString mediaOfJob(int job) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "media");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/");
    ipp_attribute_t* media = ippFindAttribute(response, "media", IPP_TAG_ZERO);
    const QString name = media ? QString::fromUtf8(ippGetString(media, 0, nullptr)) : QString();
    ippDelete(response);
    return name;
}

// The document of a job as the server received it, in its spool folder.
QString spooledDocument(int job) {
    QFile record(QDir(qEnvironmentVariable("LEDOVAR_CUPS_STATE")).filePath("server.json"));
    record.open(QIODevice::ReadOnly);
    const QString root = QJsonDocument::fromJson(record.readAll())["root"].toString();
    return QStringLiteral("%1/spool/d%2-001").arg(root).arg(job, 5, 10, QLatin1Char('0'));
}

// Nanoseconds the calling thread has spent ready to run but waiting for a
// processor (the kernel's scheduler statistics); 0 where the kernel keeps none.
qint64 runQueueWaitNs() {
    QFile schedstat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!schedstat.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = schedstat.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// Milliseconds on the calling thread's clock, less the time it spent waiting
// for a processor: what other programs on a busy machine cost it is not the
// program's own delay, and is not counted.
class ProgramClock {
public:
    void start() {
        wall_.start();
        waitedNs_ = runQueueWaitNs();
    }
    qint64 elapsed() const { return wall_.elapsed() - (runQueueWaitNs() - waitedNs_) / 1000000; }
    qint64 restart() {
        const qint64 elapsedMs = elapsed();
        start();
        return elapsedMs;
    }

private:
    QElapsedTimer wall_;
    qint64 waitedNs_ = 0;
};

// Longest time the GUI thread left a 5 ms timer waiting, while it lives.
class StallMeter {
public:
    StallMeter() {
        clock_.start();
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
        timer_.start(5);
    }
    qint64 longest() const { return std::max(longest_, clock_.elapsed()); }

private:
    ProgramClock clock_;
    QTimer timer_;
    qint64 longest_ = 0;
};

// Milliseconds until the pinout window has repainted after update().
qint64 repaintTime() {
    struct PaintSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) seen = true;
            return false;
        }
    } filter;
    calculator->pinoutWindow()->installEventFilter(&filter);
    ProgramClock clock;
    clock.start();
    calculator->pinoutWindow()->update();
    const bool seen = QTest::qWaitFor([&filter] { return filter.seen; }, 5000);
    calculator->pinoutWindow()->removeEventFilter(&filter);
    return seen ? clock.elapsed() : std::numeric_limits<qint64>::max();
}

// Milliseconds until a click on the calculator's OK, queued as a user's
// would be, has calculated the result.
qint64 calculationTime() {
    label(calculator, "resultLine")->clear();
    ProgramClock clock;
    clock.start();
    QMetaObject::invokeMethod(button(calculator, "okButton"), &QPushButton::click,
                              Qt::QueuedConnection);
    const bool calculated =
        QTest::qWaitFor([] { return !label(calculator, "resultLine")->text().isEmpty(); }, 5000);
    return calculated ? clock.elapsed() : std::numeric_limits<qint64>::max();
}

}  // namespace

class PrintingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        SetUpApplication(*qApp);
        QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "run me through cups_server.py");
        // The CUPS library this build prints with: a link to the real one.
        Dl_info real{};
        QVERIFY(dladdr(reinterpret_cast<void*>(&cupsGetJobs2), &real) && real.dli_fname);
        realLibrary_ = QFileInfo(QString::fromLocal8Bit(real.dli_fname)).canonicalFilePath();
        QVERIFY(QFile::link(realLibrary_, link_));
        printer_.emplace(std::chrono::milliseconds(kDeadlineMs), link_);
        printer = &*printer_;
    }

    void init() {
        calculator = new CalculatorWindow(*printer);
        calculator->show();
        calculator->pinoutWindow()->show();
        calculator->pinoutWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator->pinoutWindow()));
    }

    void cleanup() {
        settledJobCounts();
        QFile::link(realLibrary_, link_);
        delete calculator;
        calculator = nullptr;
    }

    // First of all: the library is looked for at each print until it has
    // been found, not once for the process.
    void aMissingCupsLibraryIsReportedAndLookedForAgain() {
        QVERIFY2(!printed, "must run before this process prints");
        const JobCounts before = settledJobCounts();
        QVERIFY(QFile::remove(link_));
        const ModalAnswer answer = printAndAnswer();
        QCOMPARE(answer.text, QStringLiteral("The CUPS library (libcups2) is not installed."));
        QCOMPARE(settledJobCounts(), before);

        QVERIFY(QFile::link(realLibrary_, link_));
        pressPrint();
        const JobCounts after = settledJobCounts();
        QCOMPARE(after.completed, before.completed + 1);
    }

    void printsTheWindowOnTheQueuesPaperAsItIs_data() {
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<QString>("pdfPage");  // pdfinfo's page size
        QTest::addColumn<QRectF>("picture");   // mm from the paper's top-left
        // 150 × 185 pixels at 96 per inch: 39.69 × 48.95 mm, at the printable
        // area's top-left (18 pt, 36 pt: 6.35 mm, 12.70 mm), unless it does
        // not fit.
        QTest::newRow("Letter") << "Letter"
                                << "612 x 792 pts (letter)" << QRectF(6.35, 12.70, 39.69, 48.95);
        QTest::newRow("A4") << "A4"
                            << "595 x 842 pts (A4)" << QRectF(6.35, 12.70, 39.69, 48.95);
        QTest::newRow("A5") << "A5"
                            << "420 x 595 pts (A5)" << QRectF(6.35, 12.70, 39.69, 48.95);
        QTest::newRow("A5 landscape") << "w595h420"
                                      << "595 x 420 pts (A5)" << QRectF(6.35, 6.35, 39.69, 48.95);
        // A 62 × 29 mm label: printable 164 × 74 pt from 6 pt, 4 pt; the
        // picture, too tall, is shrunk to 74 pt (26.11 mm) high.
        QTest::newRow("label") << "w176h82"
                               << "176 x 82 pts" << QRectF(2.12, 1.41, 21.17, 26.11);
    }
    void printsTheWindowOnTheQueuesPaperAsItIs() {
        QFETCH(QString, pageSize);
        QFETCH(QString, pdfPage);
        QFETCH(QRectF, picture);
        const QString output = qEnvironmentVariable("LEDOVAR_TEST_PRINT_OUTPUT");
        QFile::remove(output);
        QVERIFY(addQueue(kOtherQueue, pageSize));
        cupsTool("lpadmin", {"-d", kOtherQueue});
        const JobCounts before = settledJobCounts();
        pressPrint();
        const JobCounts after = settledJobCounts();
        cupsTool("lpadmin", {"-d", kQueue});
        cupsTool("lpadmin", {"-x", kOtherQueue});
        QCOMPARE(after.completed, before.completed + 1);
        QCOMPARE(after.total, before.total + 1);

        const QString info = tool("pdfinfo", {output});
        QVERIFY2(info.contains(QRegularExpression("Pages: +1\n")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Page size: +" +
                                                  QRegularExpression::escape(pdfPage) + "\n")),
                 qPrintable(info));
        QVERIFY(!info.contains(QRegularExpression("Title: +\\S")));  // no document name

        QTemporaryDir images;
        constexpr int kDpi = 300;
        tool("pdftoppm",
             {"-r", QString::number(kDpi), "-png", "-singlefile", output, images.filePath("page")});
        const QImage page =
            QImage(images.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!page.isNull());
        const QRectF inked = inkedMillimetres(page, kDpi);
        const auto near = [](qreal a, qreal b) { return std::abs(a - b) <= 0.3; };
        QVERIFY2(near(inked.left(), picture.left()) && near(inked.top(), picture.top()) &&
                     near(inked.width(), picture.width()) && near(inked.height(), picture.height()),
                 qPrintable(QStringLiteral("printed at %1, %2 mm, %3 x %4 mm")
                                .arg(inked.left())
                                .arg(inked.top())
                                .arg(inked.width())
                                .arg(inked.height())));

        // The page holds the window's own rendering, pixel for pixel.
        tool("pdfimages", {"-png", output, images.filePath("image")});
        const QImage printed(images.filePath("image-000.png"));
        QCOMPARE(printed.size(), QSize(150, 185));
        QCOMPARE(
            printed.convertToFormat(QImage::Format_RGB32),
            calculator->pinoutWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32));
        QVERIFY(!QFile::exists(images.filePath("image-001.png")));
        QVERIFY(calculator->pinoutWindow()->isVisible());
    }

    // Label printers, with the drivers Debian ships, and the test queue's
    // paper: the paper is the one the user's options name, else the queue's
    // default whatever the server calls it, else the driver's; never one the
    // queue does not offer.  The jobs are held, and read where the server
    // keeps them.
    void printsOnTheDefaultPaperWhateverItIsCalled_data() {
        QTest::addColumn<QString>("driver");    // lpadmin -m, or the test paper's PPD
        QTest::addColumn<QString>("pageSize");  // lpadmin -o PageSize=
        QTest::addColumn<QString>("media");     // the user's own lpoptions
        QTest::addColumn<QSizeF>("page");       // points; none when nothing can be printed
        QTest::addColumn<QRectF>("picture");    // mm from the paper's top-left
        QTest::addColumn<QString>("jobMedia");  // what the job asks the server for
        const QString dymo = "dymo:0/cups/model/lm450.ppd";
        const QString ptouch = "ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd";
        // Picture: 112.5 × 138.75 pt, shrunk to the printable area (the
        // driver's ImageableArea) where it does not fit.
        // Its default, the 24 mm address label, is listed twice (w68h252 and
        // w68h252.2): the server reports "unknown".  Printable 51.2 × 192 pt
        // from 8.4, 30 pt.
        QTest::newRow("DYMO LabelManager 450, its own default")
            << dymo << "" << "" << QSizeF(68, 252) << QRectF(2.96, 10.58, 18.06, 22.28)
            << "custom_23.99x88.9mm_23.99x88.9mm";
        // The 12 mm label: 34.4 × 252 pt, printable 28.8 × 192 pt from 2.8, 30 pt.
        QTest::newRow("DYMO LabelManager 450, PageSize through lpadmin")
            << dymo << "w35h252.1" << "" << QSizeF(34.4, 252) << QRectF(0.99, 10.58, 10.16, 12.53)
            << "custom_12.14x88.9mm_12.14x88.9mm";
        // 62 mm tape: 176 × 284 pt, printable from 4.32, 8.4 pt; the picture fits.
        QTest::newRow("Brother QL-570, its own default")
            << ptouch << "" << "" << QSizeF(176, 284) << QRectF(1.52, 2.96, 39.69, 48.95)
            << "custom_62.09x100.19mm_62.09x100.19mm";
        // The user's own 62 × 29 mm label, not the queue's default: 176 × 82
        // pt, printable 167.36 × 65.2 pt from 4.32, 8.4 pt.
        QTest::newRow("Brother QL-570, media through the user's lpoptions")
            << ptouch << "" << "62x29mm" << QSizeF(176, 82) << QRectF(1.52, 2.96, 18.65, 23.00)
            << "custom_62.09x28.93mm_62.09x28.93mm";
        QTest::newRow("the user's lpoptions name a paper the queue does not offer")
            << "paper.ppd" << "A5" << "iso_a3_297x420mm" << QSizeF(420, 595)
            << QRectF(6.35, 12.70, 39.69, 48.95) << "iso_a5_148x210mm";
        QTest::newRow("no default paper anywhere")
            << "no-default.ppd" << "" << "" << QSizeF() << QRectF() << "";
    }
    void printsOnTheDefaultPaperWhateverItIsCalled() {
        QFETCH(QString, driver);
        QFETCH(QString, pageSize);
        QFETCH(QString, media);
        QFETCH(QSizeF, page);
        QFETCH(QRectF, picture);
        QFETCH(QString, jobMedia);
        const QString queue = "ledovar-label";
        QStringList add{"-p", queue, "-E", "-v", "file:///dev/null"};
        QTemporaryDir folder;
        const QString testPaper = QFINDTESTDATA("../support/paper.ppd");
        if (driver == "paper.ppd") {
            add << "-P" << testPaper;
        } else if (driver == "no-default.ppd") {
            // The test paper, with a default size that it does not list.
            QFile in(testPaper);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QFile out(folder.filePath(driver));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(in.readAll().replace("*DefaultPageSize: Letter", "*DefaultPageSize: Tabloid"));
            out.close();
            add << "-P" << out.fileName();
        } else {
            add << "-m" << driver;
        }
        cupsTool("lpadmin", add);
        cupsTool("lpadmin", {"-p", queue, "-o", "job-hold-until-default=indefinite"});
        if (!pageSize.isEmpty()) cupsTool("lpadmin", {"-p", queue, "-o", "PageSize=" + pageSize});
        // What `lpoptions -p queue -o media=…` writes, without the default
        // destination that it adds.
        const QString lpoptions = qEnvironmentVariable("HOME") + "/.cups/lpoptions";
        if (!media.isEmpty()) {
            QDir().mkpath(QFileInfo(lpoptions).path());
            QFile options(lpoptions);
            QVERIFY(options.open(QIODevice::WriteOnly));
            options.write(QStringLiteral("Dest %1 media=%2\n").arg(queue, media).toUtf8());
        }
        cupsTool("lpadmin", {"-d", queue});
        const int before = latestJob(QString());
        ModalAnswer answer;
        if (page.isEmpty()) {
            answer = printAndAnswer();
        } else {
            pressPrint();
            QVERIFY(printEnded());
        }
        const int job = latestJob(queue);
        const QString document = spooledDocument(job);
        const QSizeF received = pageSizeOf(document);
        const QRectF inked = pictureOnPage(document);
        const QString asked = job > before ? mediaOfJob(job) : QString();
        QProcess::execute("cancel", {"-a", queue});
        QFile::remove(lpoptions);
        cupsTool("lpadmin", {"-d", kQueue});
        cupsTool("lpadmin", {"-x", queue});

        if (page.isEmpty()) {
            QCOMPARE(answer.text, QStringLiteral("Printer selected is not valid."));
            QVERIFY(job <= before);
            return;
        }
        QVERIFY(job > before);
        QCOMPARE(asked, jobMedia);
        QVERIFY2(std::abs(received.width() - page.width()) < 0.5 &&
                     std::abs(received.height() - page.height()) < 0.5,
                 qPrintable(QStringLiteral("received a page of %1 x %2 pt")
                                .arg(received.width())
                                .arg(received.height())));
        const auto near = [](qreal a, qreal b) { return std::abs(a - b) <= 0.3; };
        QVERIFY2(near(inked.left(), picture.left()) && near(inked.top(), picture.top()) &&
                     near(inked.width(), picture.width()) && near(inked.height(), picture.height()),
                 qPrintable(QStringLiteral("printed at %1, %2 mm, %3 x %4 mm")
                                .arg(inked.left())
                                .arg(inked.top())
                                .arg(inked.width())
                                .arg(inked.height())));
    }

    void faultsReachTheErrorBoxAndLeaveNoJob_data() {
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<QString>("message");
        QTest::newRow("no print server") << "server"
                                         << "There is no default printer currently selected.";
        QTest::newRow("no default queue") << "default"
                                          << "There is no default printer currently selected.";
        QTest::newRow("queue rejects jobs") << "reject"
                                            << "Printer selected is not valid.";
        QTest::newRow("queue deleted before the job is created")
            << "delete"
            << "Printer selected is not valid.";
        QTest::newRow("connection lost after the job is created")
            << "cut"
            << "Printer selected is not valid.";
    }
    void faultsReachTheErrorBoxAndLeaveNoJob() {
        QFETCH(QString, breakIt);
        QFETCH(QString, message);
        const JobCounts before = settledJobCounts();
        const QImage window = calculator->pinoutWindow()->grab().toImage();
        const QByteArray server = qgetenv("CUPS_SERVER");
        std::optional<ServerGate> gate;
        std::optional<ServerSwitch> through;
        if (breakIt == "server") {
            through.emplace(server + ".absent");
        } else if (breakIt == "default") {
            // Deleting the default queue leaves the server without one.
            QVERIFY(addQueue(kOtherQueue));
            cupsTool("lpadmin", {"-d", kOtherQueue});
            cupsTool("lpadmin", {"-x", kOtherQueue});
        } else if (breakIt == "reject") {
            cupsTool("cupsreject", {kQueue});
        } else {
            if (breakIt == "delete") {
                QVERIFY(addQueue(kOtherQueue));
                cupsTool("lpadmin", {"-d", kOtherQueue});
            }
            gate.emplace(QString::fromUtf8(server),
                         breakIt == "delete" ? ServerGate::kCreateJob : ServerGate::kSendDocument);
            QVERIFY(gate->listening());
            through.emplace(gate->socket());
        }
        const ModalAnswer answer = answerModal(
            [&] {
                pressPrint();
                if (gate) {
                    QVERIFY(QTest::qWaitFor([&] { return gate->holding() > 0; }, 10000));
                    if (breakIt == "delete") {
                        cupsTool("lpadmin", {"-x", kOtherQueue});
                        gate->open();
                    } else {
                        gate->cut();
                    }
                }
                QVERIFY(printEnded());
            },
            Qt::Key_Return);
        through.reset();
        if (breakIt == "default" || breakIt == "delete") cupsTool("lpadmin", {"-d", kQueue});
        if (breakIt == "reject") cupsTool("cupsaccept", {kQueue});

        QCOMPARE(answer.title, QStringLiteral("Ledovar"));
        QCOMPARE(answer.icon, QMessageBox::Critical);
        QCOMPARE(answer.text, message);
        QVERIFY(calculator->pinoutWindow()->isVisible());
        QCOMPARE(calculator->pinoutWindow()->grab().toImage(), window);
        // Nothing printed, nothing left waiting (a cancelled job stays in the
        // server's history).
        const JobCounts after = settledJobCounts();
        QCOMPARE(after.completed, before.completed);
        QCOMPARE(after.unfinished, 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    // A server that took the job and then stalls past the deadline: the job
    // is reported as not answering, and cancelled when the server answers
    // again within the time given to cancel it.
    void aJobTheServerStallsOnIsReportedAndCancelled() {
        const JobCounts before = settledJobCounts();
        ServerGate gate(qEnvironmentVariable("CUPS_SERVER"), ServerGate::kSendDocument);
        const ServerSwitch through(gate.socket());
        QElapsedTimer clock;
        qint64 reportedAfter = -1;
        const QMetaObject::Connection reported =
            QObject::connect(printer, &Printer::failed, [&] { reportedAfter = clock.elapsed(); });
        const ModalAnswer answer = answerModal(
            [&] {
                clock.start();
                pressPrint();
                QVERIFY(QTest::qWaitFor([&] { return gate.holding() > 0; }, 10000));
                gate.holdAll();
                // The server answers again 1.5 s after the deadline: later
                // than libcups's own 1 s wait for a request's go-ahead, within
                // the 2 s the printer gives the cancellation.
                QTest::qWait(std::max<qint64>(0, kDeadlineMs + 1500 - clock.elapsed()));
                gate.open();
                QVERIFY(printEnded());
            },
            Qt::Key_Return);
        QObject::disconnect(reported);
        const qint64 endedAfter = clock.elapsed();
        qInfo("reported after %lld ms, ended after %lld ms", reportedAfter, endedAfter);
        QCOMPARE(answer.text, QStringLiteral("The print server does not answer."));
        QVERIFY(reportedAfter >= kDeadlineMs);
        QVERIFY(endedAfter < kDeadlineMs + 2000 + 1000);
        // Nothing printed, nothing left waiting (a cancelled job stays in the
        // server's history).
        const JobCounts after = settledJobCounts();
        QCOMPARE(after.completed, before.completed);
        QCOMPARE(after.unfinished, 0);
        QCOMPARE(after.total, before.total + 1);
        QVERIFY(!QApplication::overrideCursor());
    }

    void theWindowsAnswerWhileTheServerDoesNot() {
        ServerGate silent(QString(), ServerGate::kNone);
        const ServerSwitch through(silent.socket());
        StallMeter stalls;
        QElapsedTimer clock;
        clock.start();
        qint64 slowestRepaint = 0, slowestCalculation = 0;
        bool busyMeanwhile = true;
        const ModalAnswer answer = answerModal(
            [&] {
                pressPrint();
                while (Printing() && clock.elapsed() < kDeadlineMs + 5000) {
                    busyMeanwhile = busyMeanwhile && QApplication::overrideCursor() &&
                                    QApplication::overrideCursor()->shape() == Qt::BusyCursor;
                    slowestRepaint = std::max(slowestRepaint, repaintTime());
                    slowestCalculation = std::max(slowestCalculation, calculationTime());
                    QTest::qWait(20);
                }
            },
            Qt::Key_Return);
        const qint64 reportedAfter = clock.elapsed();
        qInfo(
            "longest stall %lld ms, slowest repaint %lld ms, slowest calculation %lld ms; "
            "reported after %lld ms",
            stalls.longest(), slowestRepaint, slowestCalculation, reportedAfter);
        QVERIFY(silent.connections() > 0);
        QVERIFY(busyMeanwhile);
        QVERIFY(stalls.longest() < kLongestStallMs);
        QVERIFY(slowestRepaint < kLongestStallMs);
        QVERIFY(slowestCalculation < kLongestStallMs);
        QCOMPARE(answer.text, QStringLiteral("The print server does not answer."));
        QVERIFY(reportedAfter >= kDeadlineMs && reportedAfter < kDeadlineMs + 2000);
        QVERIFY(!QApplication::overrideCursor());
    }

    // Each window that opens modally while a job waits for the server.
    void aJobCompletesWhateverOpensMeanwhile_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("help") << "help";
        QTest::newRow("about") << "about";
        QTest::newRow("quit question") << "quit";
        QTest::newRow("error box") << "error";
    }
    void aJobCompletesWhateverOpensMeanwhile() {
        QFETCH(QString, window);
        const JobCounts before = settledJobCounts();
        ServerGate gate(qEnvironmentVariable("CUPS_SERVER"), ServerGate::kAny);
        const ServerSwitch through(gate.socket());
        pressPrint();
        QVERIFY(QTest::qWaitFor([&] { return gate.holding() > 0; }, 10000));

        QWidget* modal = nullptr;
        bool completedMeanwhile = false;
        QTimer::singleShot(0, [&] {
            if (!QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()); }, 5000))
                return;
            gate.open();
            completedMeanwhile = QTest::qWaitFor(
                [&] { return !Printing() && jobCounts().completed == before.completed + 1; },
                10000);
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        });
        if (window == "help") button(calculator, "helpButton")->click();
        if (window == "about") button(calculator, "aboutButton")->click();
        if (window == "quit") button(calculator, "quitButton")->click();
        if (window == "error") ShowError(EConvertError("'x' is not a valid integer value"));

        QVERIFY(modal);
        QVERIFY(completedMeanwhile);
        QVERIFY(calculator->isVisible());
        QCOMPARE(settledJobCounts().total, before.total + 1);
    }

    void aSecondPrintWhileTheFirstIsSentIsRefused() {
        const JobCounts before = settledJobCounts();
        ServerGate gate(qEnvironmentVariable("CUPS_SERVER"), ServerGate::kAny);
        const ServerSwitch through(gate.socket());
        pressPrint();
        QVERIFY(QTest::qWaitFor([&] { return gate.holding() > 0; }, 10000));
        const ModalAnswer answer = answerModal(pressPrint, Qt::Key_Return);
        QCOMPARE(answer.text, QStringLiteral("Printing in progress."));
        QVERIFY(Printing());
        gate.open();
        const JobCounts after = settledJobCounts();
        QCOMPARE(after.total, before.total + 1);
        QCOMPARE(after.completed, before.completed + 1);
    }

    void aServerThatGoesAwayWhileTheJobIsSentIsReported() {
        // A second private server, just for this: it is stopped mid-job.
        PrivateServer server;
        QVERIFY(server.start());
        ServerGate gate(server.socket(), ServerGate::kSendDocument);
        const ServerSwitch through(gate.socket());
        const ModalAnswer answer = answerModal(
            [&] {
                pressPrint();
                QVERIFY(QTest::qWaitFor([&] { return gate.holding() > 0; }, 10000));
                QVERIFY(server.stop());
                gate.open();
                QVERIFY(printEnded());
            },
            Qt::Key_Return);
        QCOMPARE(answer.text, QStringLiteral("Printer selected is not valid."));
        QVERIFY(calculator->pinoutWindow()->isVisible());
    }

private:
    QString realLibrary_;
    QTemporaryDir libraryFolder_;
    const QString link_ = libraryFolder_.filePath(QStringLiteral("libcups.so.2"));
    std::optional<Printer> printer_;
};

QTEST_MAIN(PrintingTest)
#include "PrintingTest.moc"
