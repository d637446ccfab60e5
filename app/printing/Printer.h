// Printing on the system's default printer.  Each job's exchange with the
// print service runs on a thread of its own, so that no window waits for it,
// and has a deadline.  Every way a job can fail to reach the printer is
// reported through failed(); nothing is dropped silently.
#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

#include "PrintSystem.h"
#include "printing/PrintTimes.h"

class QThread;

class Printer : public QObject {
    Q_OBJECT

public:
    // How long the print service has, from the request to print, to take the
    // job; after that it is reported as not answering.
    static constexpr std::chrono::milliseconds kServerDeadline = kPrintServerDeadline;

    explicit Printer(std::chrono::milliseconds serverDeadline = kServerDeadline,
                     std::unique_ptr<PrintSystem> system = CreatePrintSystem(),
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
    bool isPrinting() const { return thread_ != nullptr; }

    // Waits for the job being sent, if any; the server's deadline (and the
    // time given to cancel a failed job) bounds the wait.  A failure is
    // signalled before it returns.  So that a job the user asked for still
    // reaches the printer when the program ends.
    void finish();

signals:
    // A job could not be sent: the message says why.
    void failed(const QString& message);

private:
    const std::chrono::milliseconds serverDeadline_;
    // Used by one job's thread at a time.
    const std::unique_ptr<PrintSystem> system_;
    std::unique_ptr<QThread> thread_;
    // The job's outcome, handed to this object's thread: its failure, or
    // nothing.
    QFutureWatcher<QString>* job_ = nullptr;
};
