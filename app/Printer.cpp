#include "Printer.h"

#include <cups/cups.h>

#include <QApplication>
#include <QBuffer>
#include <QLibrary>
#include <QPainter>
#include <QPdfWriter>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ErrorBox.h"

// The test build shortens the deadline and names a library it can take away.
#ifndef LEDOVAR_PRINT_SERVER_DEADLINE_MS
#define LEDOVAR_PRINT_SERVER_DEADLINE_MS 15000
#endif
#ifndef LEDOVAR_CUPS_LIBRARY
#define LEDOVAR_CUPS_LIBRARY "libcups.so.2"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long the print server has, from the press of the button, to take the
// job; after that it is reported as not answering.
constexpr milliseconds kServerDeadline{LEDOVAR_PRINT_SERVER_DEADLINE_MS};
// What a failed job's cancellation may take on top, so that a server that
// answers again in time gets rid of the job.
constexpr milliseconds kCancelAllowance{2000};
// How often a wait for the server is interrupted to look at the clock.
constexpr double kWaitSliceSeconds = 0.1;

// libcups, and the nineteen libraries it pulls in (TLS, Kerberos, Avahi), are
// loaded at the first print rather than at start-up, where they would cost
// time and memory in every run for something few runs use.
// clang-format off
#define LEDOVAR_CUPS_FUNCTIONS(F) \
    F(cupsServer) F(ippPort) F(cupsEncryption) F(httpConnect2) F(httpSetTimeout) F(httpClose) \
    F(cupsGetNamedDest) F(cupsCopyDestInfo) F(cupsGetOption) F(cupsFindDestDefault) \
    F(ippGetString) F(cupsGetDestMediaCount) F(cupsGetDestMediaByIndex) F(cupsGetDestMediaDefault) \
    F(cupsFreeDestInfo) F(cupsFreeDests) \
    F(cupsCreateJob) F(cupsStartDocument) F(cupsWriteRequestData) F(cupsFinishDocument) \
    F(cupsCancelJob2)
// clang-format on

struct CupsLibrary {
#define LEDOVAR_DECLARE(name) decltype(&::name) name = nullptr;
    LEDOVAR_CUPS_FUNCTIONS(LEDOVAR_DECLARE)
#undef LEDOVAR_DECLARE
};

// The library's functions, or null when it cannot be loaded.  Only a
// successful load is kept: a library installed while the program runs is
// found at the next print.
const CupsLibrary* loadCups() {
    static std::mutex mutex;
    static std::unique_ptr<const CupsLibrary> loaded;
    const std::lock_guard lock(mutex);
    if (loaded) return loaded.get();
    QLibrary library(QStringLiteral(LEDOVAR_CUPS_LIBRARY));
    if (!library.load()) return nullptr;
    auto functions = std::make_unique<CupsLibrary>();
    bool complete = true;
#define LEDOVAR_RESOLVE(name)                                                              \
    functions->name = reinterpret_cast<decltype(functions->name)>(library.resolve(#name)); \
    complete = complete && functions->name;
    LEDOVAR_CUPS_FUNCTIONS(LEDOVAR_RESOLVE)
#undef LEDOVAR_RESOLVE
    if (!complete) return nullptr;
    loaded = std::move(functions);
    return loaded.get();
}

// One job's exchange with the print server, on the printing thread.
class Exchange {
public:
    Exchange(const CupsLibrary& cups, Clock::time_point deadline)
        : cups_(cups), deadline_(deadline) {}
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    ~Exchange() {
        if (info_) cups_.cupsFreeDestInfo(info_);
        if (dest_) cups_.cupsFreeDests(1, dest_);
        if (http_) cups_.httpClose(http_);
    }

    // Sends the page; returns the message of what went wrong, or nothing.
    std::string Send(const QImage& image, qreal screenDpiX, qreal screenDpiY) {
        http_ = cups_.httpConnect2(cups_.cupsServer(), cups_.ippPort(), nullptr, AF_UNSPEC,
                                   cups_.cupsEncryption(), 1, millisecondsLeft(), nullptr);
        // No server to ask gives no destination either.
        if (!http_) return failure(kNoDefaultPrinter);
        cups_.httpSetTimeout(http_, kWaitSliceSeconds, &Exchange::keepWaiting, this);

        dest_ = cups_.cupsGetNamedDest(http_, nullptr, nullptr);
        if (!dest_) return failure(kNoDefaultPrinter);
        info_ = cups_.cupsCopyDestInfo(http_, dest_);
        cups_size_t size{};
        if (!info_ || !defaultPaper(size)) return failure(kPrinterNotValid);
        const QByteArray document = page(image, screenDpiX, screenDpiY, size);
        if (document.isEmpty()) return failure(kPrinterNotValid);

        // The page is drawn for the queue's default paper; ask for that paper.
        cups_option_t media{const_cast<char*>("media"), size.media};
        const int job = cups_.cupsCreateJob(http_, dest_->name, nullptr, 1, &media);
        if (job == 0) return failure(kPrinterNotValid);
        if (cups_.cupsStartDocument(http_, dest_->name, job, nullptr, CUPS_FORMAT_PDF, 1) ==
                HTTP_STATUS_CONTINUE &&
            cups_.cupsWriteRequestData(http_, document.constData(),
                                       static_cast<size_t>(document.size())) ==
                HTTP_STATUS_CONTINUE &&
            cups_.cupsFinishDocument(http_, dest_->name) == IPP_STATUS_OK)
            return {};
        const std::string message = failure(kPrinterNotValid);
        deadline_ = std::max(deadline_, Clock::now()) + kCancelAllowance;
        cups_.cupsCancelJob2(http_, dest_->name, job, 0);
        return message;
    }

private:
    // Called by libcups whenever a wait for the server has lasted a slice.
    static int keepWaiting(http_t*, void* exchange) {
        auto* self = static_cast<Exchange*>(exchange);
        if (Clock::now() < self->deadline_) return 1;
        self->timedOut_ = true;
        return 0;
    }

    // The paper the queue's own options or its printer's defaults name.
    // cupsGetDestMediaDefault reads only the former and takes Letter where
    // they name none; cupsGetDestMediaByName can match a custom size to
    // another when it is the first to read the printer's paper list.
    bool defaultPaper(cups_size_t& size) const {
        const char* media = cups_.cupsGetOption("media", dest_->num_options, dest_->options);
        if (!media) {
            ipp_attribute_t* attribute = cups_.cupsFindDestDefault(http_, dest_, info_, "media");
            if (attribute) media = cups_.ippGetString(attribute, 0, nullptr);
        }
        const std::string name = media ? media : "";
        const int count =
            cups_.cupsGetDestMediaCount(http_, dest_, info_, CUPS_MEDIA_FLAGS_DEFAULT);
        for (int i = 0; i < count; ++i) {
            if (cups_.cupsGetDestMediaByIndex(http_, dest_, info_, i, CUPS_MEDIA_FLAGS_DEFAULT,
                                              &size) &&
                name == size.media)
                return true;
        }
        return cups_.cupsGetDestMediaDefault(http_, dest_, info_, CUPS_MEDIA_FLAGS_DEFAULT, &size);
    }

    int millisecondsLeft() const {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now());
        return static_cast<int>(std::max<milliseconds::rep>(left.count(), 1));
    }

    // A server that let the deadline pass is reported as such, whatever the
    // call it left waiting then made of it.
    std::string failure(const char* message) const {
        return timedOut_ || Clock::now() >= deadline_ ? kPrintServerNotAnswering : message;
    }

    // The one-page document: the paper as the queue gives it (never turned),
    // the image at the printable area's top-left.  Empty when the paper has
    // no printable area.
    static QByteArray page(const QImage& image, qreal screenDpiX, qreal screenDpiY,
                           const cups_size_t& size) {
        // CUPS gives sizes and margins in hundredths of a millimetre.
        const auto mm = [](int hundredths) { return hundredths / 100.0; };
        const QPageSize paper(QSizeF(mm(size.width), mm(size.length)), QPageSize::Millimeter,
                              QString(), QPageSize::ExactMatch);
        if (!paper.isValid()) return {};
        QByteArray document;
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setCreator(QString());
            writer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF()));
            const qreal dotsPerMm = writer.resolution() / 25.4;
            const QRectF printable(mm(size.left) * dotsPerMm, mm(size.top) * dotsPerMm,
                                   mm(size.width - size.left - size.right) * dotsPerMm,
                                   mm(size.length - size.top - size.bottom) * dotsPerMm);
            if (printable.isEmpty()) return {};
            const QSizeF logical = image.deviceIndependentSize();
            const QSizeF physical(logical.width() * writer.resolution() / screenDpiX,
                                  logical.height() * writer.resolution() / screenDpiY);
            const qreal scale = std::min({1.0, printable.width() / physical.width(),
                                          printable.height() / physical.height()});
            QPainter painter(&writer);
            // Line art: JPEG would blur the picture's edges and letters.
            painter.setRenderHint(QPainter::LosslessImageRendering);
            painter.drawImage(QRectF(printable.topLeft(), physical * scale), image);
        }
        return document;
    }

    const CupsLibrary& cups_;
    Clock::time_point deadline_;
    bool timedOut_ = false;
    http_t* http_ = nullptr;
    cups_dest_t* dest_ = nullptr;
    cups_dinfo_t* info_ = nullptr;
};

// The job being sent: its thread and, once that has ended, what went wrong.
// Touched only on the GUI thread, but for the message, which the printing
// thread writes before it ends.
struct Job {
    std::thread thread;
    std::string failure;
};
std::unique_ptr<Job> job;

std::string sendJob(const QImage& image, qreal screenDpiX, qreal screenDpiY,
                    Clock::time_point deadline) {
    const CupsLibrary* cups = loadCups();
    if (!cups) return kNoCupsLibrary;
    try {
        return Exchange(*cups, deadline).Send(image, screenDpiX, screenDpiY);
    } catch (const std::exception&) {  // no memory for the page: nothing was sent
        return kPrinterNotValid;
    }
}

// Ends the job the printing thread has finished; returns its failure.
std::string endJob() {
    if (!job) return {};
    job->thread.join();
    const std::string failure = std::move(job->failure);
    job.reset();
    return failure;
}

}  // namespace

void PrintImage(const QImage& image, qreal screenDpiX, qreal screenDpiY) {
    if (job) throw EPrinter(kPrintingInProgress);
    static const bool finishedAtExit = [] {
        qAddPostRoutine(FinishPrinting);
        return true;
    }();
    Q_UNUSED(finishedAtExit);

    const Clock::time_point deadline = Clock::now() + kServerDeadline;
    auto started = std::make_unique<Job>();
    started->thread =
        std::thread([image, screenDpiX, screenDpiY, deadline, current = started.get()] {
            current->failure = sendJob(image, screenDpiX, screenDpiY, deadline);
            QMetaObject::invokeMethod(
                qApp,
                [current] {
                    if (job.get() != current) return;  // FinishPrinting took it
                    const std::string failure = endJob();
                    QApplication::restoreOverrideCursor();
                    if (!failure.empty()) ShowError(EPrinter(failure));
                },
                Qt::QueuedConnection);
        });
    job = std::move(started);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

bool Printing() {
    return job != nullptr;
}

void FinishPrinting() {
    const std::string failure = endJob();
    if (!failure.empty())
        std::fprintf(stderr, "ledovar: %s\n", ErrorBoxText(failure).toUtf8().constData());
}
