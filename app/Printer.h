// Printing on the system's default printer through CUPS.  Each job's exchange
// with the print server runs on a thread of its own, so that no window waits
// for it, and has a deadline.  Every way a job can fail to reach the printer
// is reported through failed(); nothing is dropped silently.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <string>

#include "Exceptions.h"

class QThread;

// A printing failure, as the error box shows it.
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

inline constexpr auto kNoDefaultPrinter = "There is no default printer currently selected";
inline constexpr auto kPrinterNotValid = "Printer selected is not valid";
inline constexpr auto kPrintingInProgress = "Printing in progress";
inline constexpr auto kPrintServerNotAnswering = "The print server does not answer";
inline constexpr auto kNoCupsLibrary = "The CUPS library (libcups2) is not installed";

class Printer : public QObject {
    Q_OBJECT

public:
    // How long the print server has, from the request to print, to take the
    // job; after that it is reported as not answering.
    static constexpr std::chrono::milliseconds kServerDeadline{15000};
    // What a failed job's cancellation may take on top, so that a server that
    // answers again in time gets rid of the job.
    static constexpr std::chrono::milliseconds kCancelAllowance{2000};

    // `cupsLibrary` is the CUPS library's file name, loaded at the first
    // print (and at each print until it has been found).
    explicit Printer(std::chrono::milliseconds serverDeadline = kServerDeadline,
                     const QString& cupsLibrary = QStringLiteral("libcups.so.2"),
                     QObject* parent = nullptr);
    // Waits for the job being sent, as finish() does.
    ~Printer() override;

    // Starts printing `image` once, on one page of the default printer's
    // default paper in that paper's own orientation: at the printable area's
    // top-left, at the physical size it has on a screen of `screenDpiX` ×
    // `screenDpiY` logical pixels per inch, or scaled down to the printable
    // area, keeping its proportions, where that is smaller.  Returns at once:
    // a busy cursor shows until the job has been sent.  A job that fails after
    // it was created is cancelled.  While the previous job is still being
    // sent, fails at once with "Printing in progress".
    void print(const QImage& image, qreal screenDpiX, qreal screenDpiY);

    // From print() until its job has been sent or has failed.
    bool isPrinting() const { return job_ != nullptr; }

    // Waits for the job being sent, if any; the server's deadline (and the
    // time given to cancel a failed job) bounds the wait.  A failure is
    // signalled before it returns.  So that a job the user asked for still
    // reaches the printer when the program ends.
    void finish();

    // The CUPS functions it calls, once loaded.
    struct Cups;

signals:
    // A job could not be sent: the message says why.
    void failed(const QString& message);

private:

    void jobEnded(quint64 number);
    // On the job's thread: returns what went wrong, or nothing.
    std::string send(const QImage& image, qreal screenDpiX, qreal screenDpiY,
                     std::chrono::steady_clock::time_point deadline);

    const std::chrono::milliseconds serverDeadline_;
    const QString cupsLibrary_;
    // Loaded by a job's thread; no two jobs run at once.
    std::unique_ptr<const Cups> cups_;
    std::unique_ptr<QThread> job_;
    quint64 jobs_ = 0;  // the number of the latest job
    std::string failure_;  // what went wrong, written by the job before it ends
};
