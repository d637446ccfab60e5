// Printing on the system's default printer through CUPS.  The exchange with
// the print server runs on a thread of its own, so that no window waits for
// it, and has a deadline.  Every way a job can fail to reach the printer is
// reported in the error box; nothing is dropped silently.
#pragma once

#include <QImage>

#include "Exceptions.h"

class EPrinter : public Exception {
public:
    using Exception::Exception;
};

inline constexpr auto kNoDefaultPrinter = "There is no default printer currently selected";
inline constexpr auto kPrinterNotValid = "Printer selected is not valid";
inline constexpr auto kPrintingInProgress = "Printing in progress";
inline constexpr auto kPrintServerNotAnswering = "The print server does not answer";
inline constexpr auto kNoCupsLibrary = "The CUPS library (libcups2) is not installed";

// Starts printing `image` once, on one page of the default printer's default
// paper in that paper's own orientation: at the printable area's top-left, at
// the physical size it has on a screen of `screenDpiX` × `screenDpiY` logical
// pixels per inch, or scaled down to the printable area, keeping its
// proportions, where that is smaller.  Returns at once: a busy cursor shows
// until the job has been sent, and a failure is shown in the error box when
// it is known.  A job that fails after it was created is cancelled.  Throws
// EPrinter while the previous job is still being sent.
void PrintImage(const QImage& image, qreal screenDpiX, qreal screenDpiY);

// True from PrintImage until its job has been sent or has failed.
bool Printing();

// Waits for the job being sent, if any (the print server's deadline bounds
// the wait).  Runs by itself when the program ends, after its windows are
// gone, so that a job the user asked for still reaches the printer; a failure
// then goes to the standard error stream.
void FinishPrinting();
