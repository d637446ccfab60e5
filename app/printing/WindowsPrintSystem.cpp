// Printing through the Windows print system: the default printer's device
// context, one document of one page, the picture stretched onto it at its
// physical size.
#include <windows.h>

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PrintSystem.h"

namespace {

using Clock = PrintSystem::Clock;

// Work with the spooler, shared by the thread that waits for it and the one
// that does it: GDI's and the spooler's calls cannot be interrupted, so work
// that lets the deadline pass is left to finish on its own thread, told that
// it has been abandoned.
class Errand {
public:
    // Runs `work` on a thread of its own; it returns the message of what
    // went wrong, or nothing.
    static std::shared_ptr<Errand> start(std::function<QString(Errand&)> work) {
        auto errand = std::make_shared<Errand>();
        std::thread([errand, work = std::move(work)] {
            QString failure = QString::fromUtf8(kPrinterNotValid);
            try {
                failure = work(*errand);
            } catch (const std::exception&) {  // no memory: nothing was sent
            }
            const std::lock_guard lock(errand->mutex_);
            errand->failure_ = failure;
            errand->finished_ = true;
            errand->done_.notify_all();
        }).detach();
        return errand;
    }

    // Whether the work was over by `deadline`.
    bool waitUntil(Clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        return done_.wait_until(lock, deadline, [this] { return finished_; });
    }

    bool finished() {
        const std::lock_guard lock(mutex_);
        return finished_;
    }

    QString failure() {
        const std::lock_guard lock(mutex_);
        return failure_;
    }

    void abandon() {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
    }

    // For the work: whether to give up.
    bool abandoned() {
        const std::lock_guard lock(mutex_);
        return abandoned_;
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    bool abandoned_ = false;
    QString failure_;
};

// A port that writes a file, asking the user for its name: what PDF and XPS
// printers use.
bool asksForFile(const QString& ports) {
    // A printer may print on several ports, listed with commas.
    for (const QString& port : ports.split(u',', Qt::SkipEmptyParts)) {
        const QString name = port.trimmed();
        if (name.compare(u"PORTPROMPT:", Qt::CaseInsensitive) == 0 ||
            name.compare(u"FILE:", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// What Windows' own printers that write files write, by their driver; other
// drivers write their printer's language.
QString fileSuffix(const QString& driver) {
    static constexpr std::pair<const char16_t*, const char16_t*> kWritten[] = {
        {u"Microsoft Print To PDF", u"pdf"},
        {u"Microsoft XPS Document Writer v4", u"oxps"},
        {u"Microsoft XPS Document Writer", u"xps"},
    };
    for (const auto& [name, suffix] : kWritten)
        if (driver.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(suffix);
    return {};
}

// The default printer, and whether it asks for a file.
Destination findDefaultPrinter() {
    Destination destination;
    DWORD length = 0;
    GetDefaultPrinterW(nullptr, &length);
    std::wstring name(length, L'\0');
    if (length == 0 || !GetDefaultPrinterW(name.data(), &length)) {
        destination.failure = QString::fromUtf8(kNoDefaultPrinter);
        return destination;
    }
    name.resize(length - 1);  // without its terminating null
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        destination.failure = QString::fromUtf8(kPrinterNotValid);
        return destination;
    }
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    const bool read = needed > 0 && GetPrinterW(printer, 2, info.data(), needed, &needed);
    ClosePrinter(printer);
    if (!read) {
        destination.failure = QString::fromUtf8(kPrinterNotValid);
        return destination;
    }
    const auto& details = *reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    destination.printer = QString::fromStdWString(name);
    destination.writesFile =
        details.pPortName && asksForFile(QString::fromWCharArray(details.pPortName));
    if (destination.writesFile && details.pDriverName)
        destination.fileSuffix = fileSuffix(QString::fromWCharArray(details.pDriverName));
    return destination;
}

// Takes a job the spooler has already accepted back out of its queue.
void cancelJob(const std::wstring& printerName, int job) {
    HANDLE printer = nullptr;
    std::wstring name = printerName;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return;
    SetJobW(printer, static_cast<DWORD>(job), 0, nullptr, JOB_CONTROL_DELETE);
    ClosePrinter(printer);
}

class Page {
public:
    Page(HDC dc, std::wstring printer) : dc_(dc), printer_(std::move(printer)) {}
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    ~Page() {
        if (started_) AbortDoc(dc_);
        DeleteDC(dc_);
    }

    // The page, or the message of what went wrong; stops, cancelling what it
    // started, as soon as the errand is abandoned.
    QString send(const QImage& image, QSizeF millimetres, const std::wstring& outputFile,
                 Errand& errand) {
        const double dotsPerMmX = GetDeviceCaps(dc_, LOGPIXELSX) / 25.4;
        const double dotsPerMmY = GetDeviceCaps(dc_, LOGPIXELSY) / 25.4;
        if (dotsPerMmX <= 0 || dotsPerMmY <= 0) return QString::fromUtf8(kPrinterNotValid);
        // The device's origin is the printable area's top-left.
        const QRectF printable(GetDeviceCaps(dc_, PHYSICALOFFSETX) / dotsPerMmX,
                               GetDeviceCaps(dc_, PHYSICALOFFSETY) / dotsPerMmY,
                               GetDeviceCaps(dc_, HORZRES) / dotsPerMmX,
                               GetDeviceCaps(dc_, VERTRES) / dotsPerMmY);
        if (printable.isEmpty()) return QString::fromUtf8(kPrinterNotValid);
        const QRectF placed = PlaceOnPage(millimetres, printable);

        // 32-bit rows top to bottom, as GDI takes them, every pixel of the
        // image whatever its device pixel ratio; transparency on white paper.
        QImage pixels(image.size(), QImage::Format_RGB32);
        pixels.fill(Qt::white);
        {
            QPainter painter(&pixels);
            painter.drawImage(pixels.rect(), image);
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = pixels.width();
        info.bmiHeader.biHeight = -pixels.height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;

        DOCINFOW document{};
        document.cbSize = sizeof document;
        document.lpszDocName = L"Ledovar";
        // Named already: the spooler asks for no name of its own.
        document.lpszOutput = outputFile.empty() ? nullptr : outputFile.c_str();
        if (errand.abandoned()) return {};
        const int job = StartDocW(dc_, &document);
        if (job <= 0) return QString::fromUtf8(kPrinterNotValid);
        started_ = true;
        if (errand.abandoned()) return {};  // cancelled by the destructor
        if (StartPage(dc_) <= 0) return QString::fromUtf8(kPrinterNotValid);
        // Whole pixels, each a block of dots: the letters and lines stay sharp.
        SetStretchBltMode(dc_, COLORONCOLOR);
        const int drawn = StretchDIBits(
            dc_, qRound((placed.left() - printable.left()) * dotsPerMmX),
            qRound((placed.top() - printable.top()) * dotsPerMmY),
            qRound(placed.width() * dotsPerMmX), qRound(placed.height() * dotsPerMmY), 0, 0,
            pixels.width(), pixels.height(), pixels.constBits(), &info, DIB_RGB_COLORS, SRCCOPY);
        if (drawn <= 0 || EndPage(dc_) <= 0) return QString::fromUtf8(kPrinterNotValid);
        if (errand.abandoned()) return {};
        if (EndDoc(dc_) <= 0) return QString::fromUtf8(kPrinterNotValid);
        started_ = false;
        // Taken after the user was told it failed: not to be printed.
        if (errand.abandoned()) cancelJob(printer_, job);
        return {};
    }

private:
    HDC dc_;
    const std::wstring printer_;
    bool started_ = false;
};

class WindowsPrintSystem : public PrintSystem {
public:
    Destination destination(Clock::time_point deadline) override {
        Destination destination;
        destination.failure = heldJobFailure();
        if (!destination.failure.isEmpty()) return destination;
        auto found = std::make_shared<Destination>();
        const std::shared_ptr<Errand> errand = Errand::start([found](Errand&) {
            *found = findDefaultPrinter();
            return found->failure;
        });
        // A spooler that does not answer keeps the look-up, and no job.
        if (!errand->waitUntil(deadline)) {
            destination.failure = QString::fromUtf8(kPrintServerNotAnswering);
            return destination;
        }
        return *found;
    }

    QString print(const QImage& image, QSizeF millimetres, Clock::time_point deadline,
                  const Destination& destination) override {
        const QString held = heldJobFailure();
        if (!held.isEmpty()) return held;
        const std::wstring printer = destination.printer.toStdWString();
        const std::wstring outputFile = destination.outputFile.toStdWString();
        held_ = Errand::start([printer, outputFile, image, millimetres](Errand& errand) {
            HDC dc = CreateDCW(L"WINSPOOL", printer.c_str(), nullptr, nullptr);
            if (!dc) return QString::fromUtf8(kPrinterNotValid);
            return Page(dc, printer).send(image, millimetres, outputFile, errand);
        });
        if (held_->waitUntil(deadline)) return std::exchange(held_, nullptr)->failure();
        // The job stops at the spooler's next answer; a spooler that answers
        // within the allowance has it cancelled by then.
        held_->abandon();
        if (held_->waitUntil(Clock::now() + kCancelAllowance)) held_.reset();
        return QString::fromUtf8(kPrintServerNotAnswering);
    }

private:
    // While the spooler still holds a job abandoned at its deadline, no
    // other starts: that job is cancelled once the spooler gives it back.
    QString heldJobFailure() {
        if (held_ && held_->finished()) held_.reset();
        return held_ ? QString::fromUtf8(kPrintingInProgress) : QString();
    }

    std::shared_ptr<Errand> held_;
};

}  // namespace

std::unique_ptr<PrintSystem> CreatePrintSystem() {
    return std::make_unique<WindowsPrintSystem>();
}
