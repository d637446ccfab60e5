// Printing the pinout window on the private print server that
// cups_server.py starts (CUPS_SERVER points at it).
#include <cups/cups.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "ModalAnswer.h"
#include "Printer.h"
#include "Unit2.h"

namespace {

constexpr auto kQueue = "ledovar-pdf";  // the server's default queue
constexpr auto kOtherQueue = "ledovar-other";

// Runs one of the CUPS command-line tools against the private server.
void cupsTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    QVERIFY2(tool.waitForFinished(30000) && tool.exitCode() == 0,
             qPrintable(program + ": " + tool.readAllStandardError()));
}

void addQueue(const QString& name) {
    const QString output = qEnvironmentVariable("LEDOVAR_TEST_PRINT_OUTPUT");
    cupsTool("lpadmin", {"-p", name, "-E", "-v", "file://" + output, "-P",
                         "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"});
}

// A print server of the test's own, started and stopped with cups_server.py;
// it never outlives the test.
class PrivateServer {
public:
    ~PrivateServer() { stop(); }
    bool start() { return run("start"); }
    bool stop() { return run("stop"); }
    QByteArray socket() const {
        QFile record(state_.filePath("server.json"));
        record.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(record.readAll())["socket"].toString().toUtf8();
    }

private:
    bool run(const char* action) {
        const QString script = qEnvironmentVariable("LEDOVAR_CUPS_SERVER_SCRIPT");
        return QProcess::execute("/usr/bin/python3", {script, action, state_.path()}) == 0;
    }
    QTemporaryDir state_;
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

// Waits until the server has finished every job it holds.
JobCounts settledJobCounts() {
    JobCounts counts = jobCounts();
    for (int i = 0; i < 600 && counts.unfinished > 0; ++i) {
        QTest::qWait(50);
        counts = jobCounts();
    }
    return counts;
}

QString pdfInfo(const QString& file) {
    QProcess info;
    info.start("pdfinfo", {file});
    info.waitForFinished(30000);
    return QString::fromUtf8(info.readAllStandardOutput());
}

}  // namespace

class PrintingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        InitializeApplication(*qApp);
        QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "run me through cups_server.py");
    }

    void init() {
        Form2 = new TForm2;
        Form2->show();
        Form2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form2));
    }

    void cleanup() {
        delete Form2;
        Form2 = nullptr;
    }

    void printsTheWindowOnOnePageOfTheDefaultQueue() {
        const QString output = qEnvironmentVariable("LEDOVAR_TEST_PRINT_OUTPUT");
        QFile::remove(output);
        const JobCounts before = settledJobCounts();
        QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
        const JobCounts after = settledJobCounts();
        QCOMPARE(after.total, before.total + 1);
        QCOMPARE(after.completed, before.completed + 1);
        const QString info = pdfInfo(output);
        QVERIFY2(info.contains(QRegularExpression("Pages: +1\n")), qPrintable(info));
        // The queue's default paper, not the toolkit's A4.
        QVERIFY2(info.contains("612 x 792 pts (letter)"), qPrintable(info));
        QVERIFY(!info.contains(QRegularExpression("Title: +\\S")));  // no document name

        // The page holds the window's own rendering, pixel for pixel.
        QTemporaryDir images;
        QProcess::execute("pdfimages", {"-png", output, images.filePath("image")});
        const QImage printed(images.filePath("image-000.png"));
        QCOMPARE(printed.size(), QSize(150, 185));
        QCOMPARE(printed.convertToFormat(QImage::Format_RGB32),
                 Form2->grab().toImage().convertToFormat(QImage::Format_RGB32));
        QVERIFY(!QFile::exists(images.filePath("image-001.png")));
        QVERIFY(Form2->isVisible());
    }

    void faultsReachTheErrorBoxAndLoseNoJob_data() {
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<QString>("message");
        QTest::newRow("no print server") << "server"
                                         << "There is no default printer currently selected.";
        QTest::newRow("no default queue") << "default"
                                          << "There is no default printer currently selected.";
        QTest::newRow("queue rejects jobs") << "reject"
                                            << "Printer selected is not valid.";
    }
    void faultsReachTheErrorBoxAndLoseNoJob() {
        QFETCH(QString, breakIt);
        QFETCH(QString, message);
        const JobCounts before = settledJobCounts();
        const QByteArray server = qgetenv("CUPS_SERVER");
        if (breakIt == "server") {
            qputenv("CUPS_SERVER", server + ".absent");
            cupsSetServer(nullptr);  // forget the server already looked up
        } else if (breakIt == "default") {
            // Deleting the default queue leaves the server without one.
            addQueue(kOtherQueue);
            cupsTool("lpadmin", {"-d", kOtherQueue});
            cupsTool("lpadmin", {"-x", kOtherQueue});
        } else {
            cupsTool("cupsreject", {kQueue});
        }
        const QImage window = Form2->grab().toImage();
        const ModalAnswer answer = answerModal([] { Form2->BitBtn1->click(); }, Qt::Key_Return);

        qputenv("CUPS_SERVER", server);
        cupsSetServer(nullptr);
        if (breakIt == "default") cupsTool("lpadmin", {"-d", kQueue});
        if (breakIt == "reject") cupsTool("cupsaccept", {kQueue});

        QCOMPARE(answer.title, QStringLiteral("Ledovar"));
        QCOMPARE(answer.icon, QMessageBox::Critical);
        QCOMPARE(answer.text, message);
        QVERIFY(Form2->isVisible());
        QCOMPARE(Form2->grab().toImage(), window);
        QCOMPARE(settledJobCounts(), before);
    }

    void aQueueDeletedAfterItWasLookedUpRefusesTheJob() {
        const JobCounts before = settledJobCounts();
        addQueue(kOtherQueue);
        cupsTool("lpadmin", {"-d", kOtherQueue});
        TPrinter printer = TPrinter::Default();
        cupsTool("lpadmin", {"-x", kOtherQueue});
        QString message;
        try {
            printer.Print([](QPainter& page) { page.drawLine(0, 0, 100, 100); });
        } catch (const EPrinter& error) {
            message = QString::fromStdString(error.Message());
        }
        cupsTool("lpadmin", {"-d", kQueue});
        QCOMPARE(message, QString::fromLatin1(kPrinterNotValid));
        QVERIFY(!TPrinter::Printing());
        QCOMPARE(settledJobCounts(), before);
    }

    void aServerThatGoesAwayWhileTheJobIsSentIsReported() {
        // A second private server, just for this: it is stopped mid-job.
        PrivateServer server;
        QVERIFY(server.start());
        const QByteArray ownServer = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", server.socket());
        cupsSetServer(nullptr);

        // Its turn comes once the job has been created on the server.
        QMetaObject::invokeMethod(
            qApp, [&server] { server.stop(); }, Qt::QueuedConnection);
        const ModalAnswer answer = answerModal([] { Form2->BitBtn1->click(); }, Qt::Key_Return);

        qputenv("CUPS_SERVER", ownServer);
        cupsSetServer(nullptr);
        QCOMPARE(answer.text, QStringLiteral("Printer selected is not valid."));
        QVERIFY(!TPrinter::Printing());
        QVERIFY(Form2->isVisible());
    }

    void aSecondPrintWhileTheFirstIsSentIsRefused() {
        const JobCounts before = settledJobCounts();
        // The second click waits in the queue before the first is handled;
        // its turn comes while the first job is being sent.
        const ModalAnswer answer = answerModal(
            [] {
                QMetaObject::invokeMethod(Form2->BitBtn1, &QPushButton::click,
                                          Qt::QueuedConnection);
                Form2->BitBtn1->click();
            },
            Qt::Key_Return);
        QCOMPARE(answer.text, QStringLiteral("Printing in progress."));
        QVERIFY(!TPrinter::Printing());
        const JobCounts after = settledJobCounts();
        QCOMPARE(after.total, before.total + 1);
        QCOMPARE(after.completed, before.completed + 1);
    }
};

QTEST_MAIN(PrintingTest)
#include "PrintingTest.moc"
