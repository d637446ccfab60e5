// Printing on the system's default printer.  Each job's exchange with the
// print service runs on a thread of its own, so that no window waits for it,
// and has a deadline.  Every way a job can fail to reach the printer is
// reported through failed(); nothing is dropped silently.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "PrintSystem.h"
#include "printing/PrintTimes.h"

class QThread;

class Printer : public QObject {
    Q_OBJECT

public:
    // How long the print service has, from the request to print, to take the
    // job; after that it is reported as not answering.  The time the user
    // spends naming the file of a printer that writes files is not counted.
    static constexpr std::chrono::milliseconds kServerDeadline = kPrintServerDeadline;

    // Asked, on this object's thread, for the file a printer that writes
    // files (a PDF printer) is to write the job into, before the job starts:
    // its name, or none when the user would rather not print.
    using FileQuestion = std::function<std::optional<QString>(const Destination&)>;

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
    // a busy cursor shows until the job has been sent, but for the time
    // `askFile` takes.  A job that fails after it was created is cancelled.
    // While the previous job is still being sent, fails at once with
    // "Printing in progress".
    void print(const QImage& image, qreal screenDpiX, qreal screenDpiY, FileQuestion askFile);

    // From print() until its job has been sent or has failed.
    bool isPrinting() const { return printing_; }

    // Waits for the job being sent, if any; the server's deadline (and the
    // time given to cancel a failed job) bounds the wait, and no file is
    // asked for.  A failure is signalled before it returns.  So that a job
    // the user asked for still reaches the printer when the program ends.
    void finish();

signals:
    // A job could not be sent: the message says why.
    void failed(const QString& message);

private:
    // Runs `work` on a thread of its own; then, on this object's thread,
    // `then` with what it returned.
    template <typename Work, typename Then>
    void runStep(Work work, Then then);
    // Ends the step whose thread has ended, or waits for it.
    void endStep();
    // The job's second step: the page sent to the printer found.
    void sendTo(Destination destination);
    // The job's last step is over: `failure` is why it did not reach the
    // printer, or empty.
    void done(const QString& failure);

    const std::chrono::milliseconds serverDeadline_;
    // Used by one step's thread at a time.
    const std::unique_ptr<PrintSystem> system_;
    bool printing_ = false;
    bool finishing_ = false;
    // The job being sent.
    struct Job {
        QImage image;
        QSizeF millimetres;
        PrintSystem::Clock::time_point deadline;
        FileQuestion askFile;
    } job_;
    std::unique_ptr<QThread> thread_;
    // What follows the running step, on this object's thread.
    std::function<void()> then_;
    // Tells the running step's end from an earlier one's late signal.
    quint64 step_ = 0;
};
