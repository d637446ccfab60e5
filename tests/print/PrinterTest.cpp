// The job's steps as Printer runs them over a print system of the test's
// own: the printer found first, the file a printer that writes files is to
// write asked for on the program's thread before the job starts, and the
// time the user takes there not counted against the print service's
// deadline.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "printing/Printer.h"

namespace {

using Clock = PrintSystem::Clock;
using std::chrono::milliseconds;

// Finds `found` and prints nothing, noting what it was asked to print.
class FakePrintSystem : public PrintSystem {
public:
    explicit FakePrintSystem(Destination found) : found_(std::move(found)) {}

    Destination destination(Clock::time_point) override { return found_; }

    QString print(const QImage&, QSizeF, Clock::time_point deadline,
                  const Destination& destination) override {
        const std::lock_guard lock(mutex_);
        ++jobs_;
        outputFile_ = destination.outputFile;
        timeLeft_ = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        return {};
    }

    int jobs() {
        const std::lock_guard lock(mutex_);
        return jobs_;
    }
    QString outputFile() {
        const std::lock_guard lock(mutex_);
        return outputFile_;
    }
    // What the deadline left the print service when the job started.
    milliseconds timeLeft() {
        const std::lock_guard lock(mutex_);
        return timeLeft_;
    }

private:
    const Destination found_;
    std::mutex mutex_;
    int jobs_ = 0;
    QString outputFile_;
    milliseconds timeLeft_{0};
};

Destination writingFiles() {
    Destination destination;
    destination.printer = QStringLiteral("Printer to PDF");
    destination.writesFile = true;
    destination.fileSuffix = QStringLiteral("pdf");
    return destination;
}

}  // namespace

Q_DECLARE_METATYPE(Destination)
Q_DECLARE_METATYPE(std::optional<QString>)

class PrinterTest : public QObject {
    Q_OBJECT

    struct Run {
        std::unique_ptr<Printer> printer;
        FakePrintSystem* system;
        int asked = 0;
    };

    // A printer over a print system that finds `found`, with `deadline`.
    static Run make(const Destination& found, milliseconds deadline = Printer::kServerDeadline) {
        auto system = std::make_unique<FakePrintSystem>(found);
        FakePrintSystem* raw = system.get();
        return {std::make_unique<Printer>(deadline, std::move(system)), raw};
    }

    static void print(Run& run, std::optional<QString> answer, milliseconds thinking = {}) {
        run.printer->print(QImage(150, 185, QImage::Format_RGB32), 96, 96,
                           [&run, answer, thinking](const Destination&) {
                               ++run.asked;
                               QThread::msleep(static_cast<unsigned long>(thinking.count()));
                               return answer;
                           });
    }

private slots:
    void fileAskedFor_data() {
        QTest::addColumn<Destination>("found");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<QString>("outputFile");
        QTest::addColumn<QString>("failure");

        Destination paper;
        paper.printer = QStringLiteral("Laser");
        Destination none;
        none.failure = QString::fromUtf8(kNoDefaultPrinter);
        const QString file = QStringLiteral("C:\\Users\\Jana\\Vývody LED diody.pdf");
        QTest::newRow("a printer on paper is asked nothing")
            << paper << std::optional<QString>(file) << 0 << 1 << QString() << QString();
        QTest::newRow("a file named is the job's output")
            << writingFiles() << std::optional<QString>(file) << 1 << 1 << file << QString();
        QTest::newRow("cancelled: nothing printed, no error")
            << writingFiles() << std::optional<QString>() << 1 << 0 << QString() << QString();
        QTest::newRow("no printer: the error, nothing asked")
            << none << std::optional<QString>(file) << 0 << 0 << QString() << none.failure;
    }
    void fileAskedFor() {
        QFETCH(Destination, found);
        QFETCH(std::optional<QString>, answer);
        Run run = make(found);
        QSignalSpy failed(run.printer.get(), &Printer::failed);
        print(run, answer);
        QTRY_VERIFY(!run.printer->isPrinting());
        QTEST(run.asked, "asked");
        QTEST(run.system->jobs(), "jobs");
        QTEST(run.system->outputFile(), "outputFile");
        QFETCH(QString, failure);
        QCOMPARE(failed.size(), failure.isEmpty() ? 0 : 1);
        if (!failure.isEmpty()) QCOMPARE(failed.constFirst().constFirst().toString(), failure);
        QVERIFY2(!QApplication::overrideCursor(), "the busy cursor is gone");
    }

    // The user takes longer over the file than the print service has; the
    // service still has time left when the job starts, however busy the
    // machine.
    void timeAskingNotCounted() {
        const milliseconds deadline{1000};
        Run run = make(writingFiles(), deadline);
        print(run, QStringLiteral("vyvody.pdf"), deadline * 3 / 2);
        QTRY_VERIFY(!run.printer->isPrinting());
        QCOMPARE(run.system->jobs(), 1);
        QVERIFY2(run.system->timeLeft() > milliseconds(0),
                 qPrintable(QStringLiteral("the print service had %1 ms of its %2")
                                .arg(run.system->timeLeft().count())
                                .arg(deadline.count())));
    }

    // When the program ends with the printer still being found, no file is
    // asked for: the windows are gone.
    void nothingAskedAtTheEnd() {
        Run run = make(writingFiles());
        QSignalSpy failed(run.printer.get(), &Printer::failed);
        print(run, QStringLiteral("vyvody.pdf"));
        run.printer->finish();
        QVERIFY(!run.printer->isPrinting());
        QCOMPARE(run.asked, 0);
        QCOMPARE(run.system->jobs(), 0);
        QCOMPARE(failed.size(), 0);
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(PrinterTest)
#include "PrinterTest.moc"
