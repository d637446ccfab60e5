// The system's printing, as one platform does it: the part of a print job
// that talks to the print service.  Each platform has its own file
// (CupsPrintSystem.cpp, ...), chosen when the program is built; Printer runs
// its jobs.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <memory>

#include "printing/PrintTimes.h"

class QImage;

// The messages of a job that did not reach the printer.
inline constexpr auto kNoDefaultPrinter = "There is no default printer currently selected";
inline constexpr auto kPrinterNotValid = "Printer selected is not valid";
inline constexpr auto kPrintingInProgress = "Printing in progress";
inline constexpr auto kPrintServerNotAnswering = "The print server does not answer";

class PrintSystem {
public:
    using Clock = std::chrono::steady_clock;

    // What a failed job's cancellation may take after the deadline, so that
    // a server that answers again in time gets rid of the job.
    static constexpr std::chrono::milliseconds kCancelAllowance = kPrintCancelAllowance;

    virtual ~PrintSystem() = default;

    // Prints `image` once, on one page of the default printer's default
    // paper in that paper's own orientation, `millimetres` large at the
    // printable area's top-left (see PlaceOnPage).  A print service that has
    // not taken the job by `deadline` fails with kPrintServerNotAnswering; a
    // job created and then failed is cancelled, within kCancelAllowance
    // more.  Returns the message of what went wrong, or an empty string.
    // Called on a job's own thread, never for two jobs at once.
    virtual QString print(const QImage& image, QSizeF millimetres, Clock::time_point deadline) = 0;
};

// Where a picture `millimetres` large goes on a page whose printable area is
// `printable` (millimetres too): at its top-left, at that size, or scaled
// down to it keeping its proportions where the area is smaller.
QRectF PlaceOnPage(QSizeF millimetres, const QRectF& printable);

// The print system of the platform the program was built for.
std::unique_ptr<PrintSystem> CreatePrintSystem();
