// Printing through the Windows print system: the default printer's device
// context, one document of one page, the picture stretched onto it at its
// physical size.
#include <windows.h>

#include <QImage>
#include <QPainter>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "PrintSystem.h"

namespace {

using Clock = PrintSystem::Clock;

// One job, shared by the thread that waits for it and the one that talks to
// the spooler: GDI's calls cannot be interrupted, so a spooler that lets the
// deadline pass is left to finish on its own thread, and the job it then
// made is cancelled.
struct Job {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    QString failure;
};

class Page {
public:
    explicit Page(HDC dc) : dc_(dc) {}
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    ~Page() {
        if (started_) AbortDoc(dc_);
        DeleteDC(dc_);
    }

    // The page, or the message of what went wrong; `abandoned` tells at the
    // end whether the job is still wanted.
    QString send(const QImage& image, QSizeF millimetres, Job& job) {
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
        if (StartDocW(dc_, &document) <= 0) return QString::fromUtf8(kPrinterNotValid);
        started_ = true;
        if (StartPage(dc_) <= 0) return QString::fromUtf8(kPrinterNotValid);
        // Whole pixels, each a block of dots: the letters and lines stay sharp.
        SetStretchBltMode(dc_, COLORONCOLOR);
        const int drawn = StretchDIBits(
            dc_, qRound((placed.left() - printable.left()) * dotsPerMmX),
            qRound((placed.top() - printable.top()) * dotsPerMmY),
            qRound(placed.width() * dotsPerMmX), qRound(placed.height() * dotsPerMmY), 0, 0,
            pixels.width(), pixels.height(), pixels.constBits(), &info, DIB_RGB_COLORS, SRCCOPY);
        if (drawn <= 0 || EndPage(dc_) <= 0) return QString::fromUtf8(kPrinterNotValid);
        {
            const std::lock_guard lock(job.mutex);
            if (job.abandoned) return {};  // cancelled by the destructor
        }
        if (EndDoc(dc_) <= 0) return QString::fromUtf8(kPrinterNotValid);
        started_ = false;
        return {};
    }

private:
    HDC dc_;
    bool started_ = false;
};

// The default printer's device context, or the message why there is none.
QString openDefaultPrinter(HDC& dc) {
    DWORD length = 0;
    GetDefaultPrinterW(nullptr, &length);
    if (length == 0) return QString::fromUtf8(kNoDefaultPrinter);
    std::wstring name(length, L'\0');
    if (!GetDefaultPrinterW(name.data(), &length)) return QString::fromUtf8(kNoDefaultPrinter);
    dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
    if (!dc) return QString::fromUtf8(kPrinterNotValid);
    return {};
}

class WindowsPrintSystem : public PrintSystem {
public:
    QString print(const QImage& image, QSizeF millimetres, Clock::time_point deadline) override {
        auto job = std::make_shared<Job>();
        std::thread([job, image, millimetres] {
            QString failure;
            HDC dc = nullptr;
            failure = openDefaultPrinter(dc);
            if (failure.isEmpty()) failure = Page(dc).send(image, millimetres, *job);
            const std::lock_guard lock(job->mutex);
            job->failure = failure;
            job->finished = true;
            job->done.notify_all();
        }).detach();
        std::unique_lock lock(job->mutex);
        if (job->done.wait_until(lock, deadline, [&job] { return job->finished; }))
            return job->failure;
        job->abandoned = true;
        return QString::fromUtf8(kPrintServerNotAnswering);
    }
};

}  // namespace

std::unique_ptr<PrintSystem> CreatePrintSystem() {
    return std::make_unique<WindowsPrintSystem>();
}
