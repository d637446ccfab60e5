// Printing on the system's default printer through CUPS.  Every way a job can
// fail to reach the printer is reported as EPrinter; nothing is dropped
// silently.
#pragma once

#include <QPageLayout>
#include <QPixmap>
#include <functional>
#include <memory>

#include "Exceptions.h"

class EPrinter : public Exception {
public:
    using Exception::Exception;
};

inline constexpr auto kNoDefaultPrinter = "There is no default printer currently selected";
inline constexpr auto kPrinterNotValid = "Printer selected is not valid";
inline constexpr auto kPrintingInProgress = "Printing in progress";

// The default print queue with its default page.
class TPrinter {
public:
    // Looks the default queue up.  Throws EPrinter when there is none (or no
    // print server) or when it cannot be opened, and while a job is being sent.
    static TPrinter Default();

    TPrinter(TPrinter&&) noexcept;
    ~TPrinter();

    // The queue's default page with its printable area, and its resolution.
    const QPageLayout& PageLayout() const { return pageLayout_; }
    int Resolution() const { return resolution_; }

    // Draws one page (painter origin at the printable area's top-left, one
    // unit per printer dot) and sends it as a job without a name; returns the
    // job's id.  Pending events are dispatched while the job is sent.  Throws
    // EPrinter when the queue refuses the job or the job cannot be completed;
    // a job that was started is then cancelled.
    int Print(const std::function<void(QPainter&)>& drawPage);

    // True while a job is being sent.
    static bool Printing();

private:
    struct Queue;
    explicit TPrinter(std::unique_ptr<Queue> queue);

    std::unique_ptr<Queue> queue_;
    QPageLayout pageLayout_;
    int resolution_ = 0;
};

// Prints `image` once on one page of the default printer, at the printable
// area's top-left, stretched by printer DPI ÷ screen DPI so that it keeps the
// physical size it has on a screen of `screenDpiX` × `screenDpiY` logical
// pixels per inch.
void PrintImage(const QPixmap& image, qreal screenDpiX, qreal screenDpiY);
