// Printing the pinout window on the private print server that
// cups_server.py starts (CUPS_SERVER points at it), directly or through a
// gate that holds, drops or never answers the requests.  The program's own
// printer, given a shorter deadline for the server and a link to the CUPS
// library that the tests can take away.
#include <cups/cups.h>
#include <dlfcn.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "Application.h"
#include "Controls.h"
#include "ModalAnswer.h"
#include "PrintServer.h"
#include "PrintedPage.h"
#include "ProgramClock.h"
#include "ServerGate.h"
#include "printing/CupsPrintSystem.h"
#include "printing/Printer.h"
#include "ui/CalculatorWindow.h"
#include "ui/ErrorBox.h"
#include "ui/PinoutWindow.h"

namespace {

CalculatorWindow* calculator = nullptr;

constexpr int kDeadlineMs = 5000;
constexpr qint64 kCancelAllowanceMs = PrintSystem::kCancelAllowance.count();
static_assert(kCancelAllowanceMs > 1500, "a server answering 1.5 s late still gets the cancel");
// The longest a window may leave an event unanswered.
constexpr qint64 kLongestStallMs = 100;
// How far a printed picture's mean colour over a few pixels may stray from
// the window's, drawn again at another resolution.
constexpr int kMeanColourError = 48;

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
        printer_.emplace(std::chrono::milliseconds(kDeadlineMs), CreateCupsPrintSystem(link_));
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
        // not fit; the same from a screen at 150 or 200 %, where the window
        // has 1.5 or 2 times as many device pixels.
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

        const QRectF inked = pictureOnPage(output);
        const auto near = [](qreal a, qreal b) { return std::abs(a - b) <= 0.3; };
        QVERIFY2(near(inked.left(), picture.left()) && near(inked.top(), picture.top()) &&
                     near(inked.width(), picture.width()) && near(inked.height(), picture.height()),
                 qPrintable(QStringLiteral("printed at %1, %2 mm, %3 x %4 mm")
                                .arg(inked.left())
                                .arg(inked.top())
                                .arg(inked.width())
                                .arg(inked.height())));

        // The document holds the window's own rendering, pixel for pixel, at
        // the screen's resolution.
        const QImage window =
            calculator->pinoutWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTemporaryDir images;
        tool("pdfimages", {"-png", output, images.filePath("image")});
        QImage pixels = window;
        pixels.setDevicePixelRatio(1);
        QCOMPARE(QImage(images.filePath("image-000.png")).convertToFormat(QImage::Format_RGB32),
                 pixels);
        QVERIFY(!QFile::exists(images.filePath("image-001.png")));
        // And the page shows it the right way up: where the picture lies, the
        // page drawn at about the window's resolution holds the window's
        // image, compared by the mean colour of each 10 × 10 pixels.
        const int dpi = qRound(window.width() * 25.4 / picture.width());
        const QRect place =
            QRectF(picture.topLeft() * dpi / 25.4, picture.size() * dpi / 25.4).toRect();
        const QSize cells = (QSizeF(window.size()) / (10 * window.devicePixelRatio())).toSize();
        const auto mean = [&cells](const QImage& image) {
            return image.scaled(cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
        const QImage shown = mean(pageImage(output, dpi).copy(place)), own = mean(window);
        int unlike = 0;
        for (int y = 0; y < cells.height(); ++y)
            for (int x = 0; x < cells.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = own.pixel(x, y);
                if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))}) > kMeanColourError)
                    ++unlike;
            }
        QVERIFY2(unlike == 0,
                 qPrintable(QStringLiteral("%1 of %2 places unlike the window at %3 dpi")
                                .arg(unlike)
                                .arg(cells.width() * cells.height())
                                .arg(dpi)));
        QVERIFY(calculator->pinoutWindow()->isVisible());
    }

    // Label printers, with the drivers Debian ships, and the test queue's
    // paper: the paper is the one the user's options name (PageSize over
    // PageRegion over media, as CUPS applies them), else the queue's default
    // whatever the server calls it, else the driver's; never one the queue
    // does not offer.  The jobs are held, and read where the server keeps
    // them.
    void printsOnTheDefaultPaperWhateverItIsCalled_data() {
        QTest::addColumn<QString>("driver");    // lpadmin -m, or the test paper's PPD
        QTest::addColumn<QString>("pageSize");  // lpadmin -o PageSize=
        QTest::addColumn<QString>("options");   // the user's own lpoptions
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
            << dymo << ""
            << "" << QSizeF(68, 252) << QRectF(2.96, 10.58, 18.06, 22.28)
            << "custom_23.99x88.9mm_23.99x88.9mm";
        // The 12 mm label: 34.4 × 252 pt, printable 28.8 × 192 pt from 2.8, 30 pt.
        QTest::newRow("DYMO LabelManager 450, PageSize through lpadmin")
            << dymo << "w35h252.1"
            << "" << QSizeF(34.4, 252) << QRectF(0.99, 10.58, 10.16, 12.53)
            << "custom_12.14x88.9mm_12.14x88.9mm";
        // The same label named as `lpoptions -l` shows the driver's sizes.
        QTest::newRow("DYMO LabelManager 450, PageSize through the user's lpoptions")
            << dymo << ""
            << "PageSize=w35h252.1" << QSizeF(34.4, 252) << QRectF(0.99, 10.58, 10.16, 12.53)
            << "custom_12.14x88.9mm_12.14x88.9mm";
        QTest::newRow("DYMO LabelManager 450, the user's PageSize over PageRegion and media")
            << dymo << ""
            << "media=w68h252 PageRegion=w55h252 PageSize=w35h252.1" << QSizeF(34.4, 252)
            << QRectF(0.99, 10.58, 10.16, 12.53) << "custom_12.14x88.9mm_12.14x88.9mm";
        // A PageSize the driver does not know keeps media from counting
        // too: the queue's default, as lp prints.
        QTest::newRow("DYMO LabelManager 450, the user's unknown PageSize and media")
            << dymo << ""
            << "media=w55h252 PageSize=w1h1" << QSizeF(68, 252) << QRectF(2.96, 10.58, 18.06, 22.28)
            << "custom_23.99x88.9mm_23.99x88.9mm";
        // The 19 mm label: 54.4 × 252 pt, printable 40 × 192 pt from 7.2, 30 pt.
        QTest::newRow("DYMO LabelManager 450, the user's PageRegion over media")
            << dymo << ""
            << "media=w68h252 PageRegion=w55h252" << QSizeF(54.4, 252)
            << QRectF(2.54, 10.58, 14.11, 17.40) << "custom_19.19x88.9mm_19.19x88.9mm";
        // 62 mm tape: 176 × 284 pt, printable from 4.32, 8.4 pt; the picture fits.
        QTest::newRow("Brother QL-570, its own default")
            << ptouch << ""
            << "" << QSizeF(176, 284) << QRectF(1.52, 2.96, 39.69, 48.95)
            << "custom_62.09x100.19mm_62.09x100.19mm";
        // The user's own 62 × 29 mm label, not the queue's default: 176 × 82
        // pt, printable 167.36 × 65.2 pt from 4.32, 8.4 pt.
        QTest::newRow("Brother QL-570, media through the user's lpoptions")
            << ptouch << ""
            << "media=62x29mm" << QSizeF(176, 82) << QRectF(1.52, 2.96, 18.65, 23.00)
            << "custom_62.09x28.93mm_62.09x28.93mm";
        QTest::newRow("the user's lpoptions name a paper the queue does not offer")
            << "paper.ppd"
            << "A5"
            << "media=iso_a3_297x420mm" << QSizeF(420, 595) << QRectF(6.35, 12.70, 39.69, 48.95)
            << "iso_a5_148x210mm";
        QTest::newRow("no default paper anywhere") << "no-default.ppd"
                                                   << ""
                                                   << "" << QSizeF() << QRectF() << "";
    }
    void printsOnTheDefaultPaperWhateverItIsCalled() {
        QFETCH(QString, driver);
        QFETCH(QString, pageSize);
        QFETCH(QString, options);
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
            out.write(
                in.readAll().replace("*DefaultPageSize: Letter", "*DefaultPageSize: Tabloid"));
            out.close();
            add << "-P" << out.fileName();
        } else {
            add << "-m" << driver;
        }
        cupsTool("lpadmin", add);
        cupsTool("lpadmin", {"-p", queue, "-o", "job-hold-until-default=indefinite"});
        if (!pageSize.isEmpty()) cupsTool("lpadmin", {"-p", queue, "-o", "PageSize=" + pageSize});
        // What `lpoptions -p queue -o …` writes, without the default
        // destination that it adds.
        const QString lpoptions = qEnvironmentVariable("HOME") + "/.cups/lpoptions";
        if (!options.isEmpty()) {
            QDir().mkpath(QFileInfo(lpoptions).path());
            QFile file(lpoptions);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("Dest %1 %2\n").arg(queue, options).toUtf8());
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
                // the time the printer gives the cancellation.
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
        QVERIFY(endedAfter < kDeadlineMs + kCancelAllowanceMs + 1000);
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
        if (window == "error") ShowError(QStringLiteral("'x' is not a valid integer value"));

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
