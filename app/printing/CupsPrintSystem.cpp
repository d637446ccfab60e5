#include "CupsPrintSystem.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <QBuffer>
#include <QFile>
#include <QLibrary>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using Clock = PrintSystem::Clock;
using std::chrono::milliseconds;

// How often a wait for the server is interrupted to look at the clock.
constexpr double kWaitSliceSeconds = 0.1;

// libcups, and the nineteen libraries it pulls in (TLS, Kerberos, Avahi), are
// loaded at the first print rather than at start-up, where they would cost
// time and memory in every run for something few runs use.  The PPD functions
// are marked deprecated, but a driver's PPD is the one place that names its
// default paper when the server cannot.
// clang-format off
#define LEDOVAR_CUPS_FUNCTIONS(F) \
    F(cupsServer) F(ippPort) F(cupsEncryption) F(httpConnect2) F(httpSetTimeout) F(httpClose) \
    F(cupsGetNamedDest) F(cupsCopyDestInfo) F(cupsGetOption) F(cupsFindDestDefault) \
    F(ippGetString) F(ippGetCollection) F(ippFindAttribute) F(ippGetInteger) \
    F(cupsGetDestMediaCount) F(cupsGetDestMediaByIndex) \
    F(pwgMediaForPWG) F(pwgMediaForLegacy) F(pwgMediaForPPD) \
    F(cupsGetPPD3) F(ppdOpenFile) F(ppdMarkDefaults) F(ppdPageSize) F(ppdClose) \
    F(cupsFreeDestInfo) F(cupsFreeDests) \
    F(cupsCreateJob) F(cupsStartDocument) F(cupsWriteRequestData) F(cupsFinishDocument) \
    F(cupsCancelJob2)
// clang-format on

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
struct Cups {
#define LEDOVAR_DECLARE(name) decltype(&::name) name = nullptr;
    LEDOVAR_CUPS_FUNCTIONS(LEDOVAR_DECLARE)
#undef LEDOVAR_DECLARE
};
#pragma GCC diagnostic pop

// The library's functions, or null when it cannot be loaded.
std::unique_ptr<const Cups> loadCups(const QString& fileName) {
    QLibrary library(fileName);
    if (!library.load()) return nullptr;
    auto functions = std::make_unique<Cups>();
    bool complete = true;
#define LEDOVAR_RESOLVE(name)                                                              \
    functions->name = reinterpret_cast<decltype(functions->name)>(library.resolve(#name)); \
    complete = complete && functions->name;
    LEDOVAR_CUPS_FUNCTIONS(LEDOVAR_RESOLVE)
#undef LEDOVAR_RESOLVE
    if (!complete) return nullptr;
    return functions;
}

// One job's exchange with the print server, on the job's thread.
class Exchange {
public:
    Exchange(const Cups& cups, Clock::time_point deadline) : cups_(cups), deadline_(deadline) {}
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    ~Exchange() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (ppd_) cups_.ppdClose(ppd_);
#pragma GCC diagnostic pop
        if (info_) cups_.cupsFreeDestInfo(info_);
        if (dest_) cups_.cupsFreeDests(1, dest_);
        if (http_) cups_.httpClose(http_);
    }

    // Sends the page; returns the message of what went wrong, or nothing.
    QString Send(const QImage& image, QSizeF millimetres) {
        http_ = cups_.httpConnect2(cups_.cupsServer(), cups_.ippPort(), nullptr, AF_UNSPEC,
                                   cups_.cupsEncryption(), 1, millisecondsLeft(), nullptr);
        // No server to ask gives no destination either.
        if (!http_) return failure(kNoDefaultPrinter);
        cups_.httpSetTimeout(http_, kWaitSliceSeconds, &Exchange::keepWaiting, this);

        dest_ = cups_.cupsGetNamedDest(http_, nullptr, nullptr);
        if (!dest_) return failure(kNoDefaultPrinter);
        info_ = cups_.cupsCopyDestInfo(http_, dest_);
        if (!info_) return failure(kPrinterNotValid);
        const std::optional<cups_size_t> size = defaultPaper();
        if (!size) return failure(kPrinterNotValid);
        const QByteArray document = page(image, millimetres, *size);
        if (document.isEmpty()) return failure(kPrinterNotValid);

        // The page is drawn for this paper, which need not be the queue's own
        // default (the user's options may name another): ask for it.
        cups_option_t media{const_cast<char*>("media"), const_cast<char*>(size->media)};
        const int job = cups_.cupsCreateJob(http_, dest_->name, nullptr, 1, &media);
        if (job == 0) return failure(kPrinterNotValid);
        const bool sent = cups_.cupsStartDocument(http_, dest_->name, job, nullptr, CUPS_FORMAT_PDF,
                                                  1) == HTTP_STATUS_CONTINUE &&
                          cups_.cupsWriteRequestData(http_, document.constData(),
                                                     static_cast<size_t>(document.size())) ==
                              HTTP_STATUS_CONTINUE &&
                          cups_.cupsFinishDocument(http_, dest_->name) == IPP_STATUS_OK;
        // When the wait for the server's answer times out, cupsFinishDocument
        // returns the status of the request before, the job's creation: OK.
        if (sent && !timedOut_) return {};
        const QString message = failure(kPrinterNotValid);
        deadline_ = std::max(deadline_, Clock::now()) + PrintSystem::kCancelAllowance;
        cancel(job);
        return message;
    }

private:
    // On a connection of its own: the job's may be left in the middle of a
    // request, and libcups would reconnect it with a 30 s time-out of its own.
    void cancel(int job) {
        cups_.httpClose(http_);
        http_ = cups_.httpConnect2(cups_.cupsServer(), cups_.ippPort(), nullptr, AF_UNSPEC,
                                   cups_.cupsEncryption(), 1, millisecondsLeft(), nullptr);
        if (!http_) return;
        cups_.httpSetTimeout(http_, kWaitSliceSeconds, &Exchange::keepWaiting, this);
        cups_.cupsCancelJob2(http_, dest_->name, job, 0);
    }

    // Called by libcups whenever a wait for the server has lasted a slice.
    static int keepWaiting(http_t*, void* exchange) {
        auto* self = static_cast<Exchange*>(exchange);
        if (Clock::now() < self->deadline_) return 1;
        self->timedOut_ = true;
        return 0;
    }

    // The paper to print on: the first, of the user's own options, the
    // queue's default and its driver's default, that names a paper the queue
    // offers.  Nothing else is taken for a default: libcups's own choice, where
    // the queue names none, is Letter or the first paper of the list, which
    // on a label printer is rarely the label in it.
    //
    // The user's options (lpoptions) may name the paper three ways, which
    // CUPS applies to a driver in this order, each later one replacing the
    // one before: media, unless a PageSize is given at all; then PageRegion
    // and PageSize, in their alphabetical order, where they name one of the
    // driver's sizes.
    std::optional<cups_size_t> defaultPaper() {
        std::vector<cups_size_t> papers;
        const int count =
            cups_.cupsGetDestMediaCount(http_, dest_, info_, CUPS_MEDIA_FLAGS_DEFAULT);
        for (int i = 0; i < count; ++i) {
            cups_size_t size{};
            if (cups_.cupsGetDestMediaByIndex(http_, dest_, info_, i, CUPS_MEDIA_FLAGS_DEFAULT,
                                              &size))
                papers.push_back(size);
        }
        const auto own = [this](const char* name) {
            return cups_.cupsGetOption(name, dest_->num_options, dest_->options);
        };
        for (const char* name : {"PageSize", "PageRegion"})
            if (const char* choice = own(name))
                if (auto size = offered(papers, driverSize(choice))) return size;
        const char* pageSize = own("PageSize");
        if (!pageSize || !*pageSize)
            if (const char* media = own("media"))
                if (auto size = offered(papers, media)) return size;
        if (ipp_attribute_t* media = cups_.cupsFindDestDefault(http_, dest_, info_, "media"))
            if (auto size = offered(papers, cups_.ippGetString(media, 0, nullptr))) return size;
        if (ipp_attribute_t* media = cups_.cupsFindDestDefault(http_, dest_, info_, "media-col"))
            if (auto size = offered(papers, sizeOf(media))) return size;
        return offered(papers, driverSize(nullptr));
    }

    // The paper of that name, or failing that of that size, in the list.
    // Servers name a size in several ways (its PWG name, a driver's name, a
    // borderless variant), and a driver may list one size twice.
    std::optional<cups_size_t> offered(const std::vector<cups_size_t>& papers, const char* name) {
        if (!name) return std::nullopt;
        for (const cups_size_t& size : papers)
            if (std::strcmp(size.media, name) == 0) return size;
        // A driver's own name first: a PPD may give a standard name another
        // size (its "A4" without margins, say).
        if (auto size = offered(papers, driverSize(name))) return size;
        pwg_media_t* media = cups_.pwgMediaForPWG(name);
        if (!media) media = cups_.pwgMediaForLegacy(name);
        if (!media) media = cups_.pwgMediaForPPD(name);
        if (!media) return std::nullopt;
        return offered(papers, QSize(media->width, media->length));
    }
    static std::optional<cups_size_t> offered(const std::vector<cups_size_t>& papers,
                                              const std::optional<QSize>& wanted) {
        if (!wanted) return std::nullopt;
        // Sizes converted from points may differ in the last hundredth of a
        // millimetre.
        const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
        for (const cups_size_t& size : papers)
            if (near(size.width, wanted->width()) && near(size.length, wanted->height()))
                return size;
        return std::nullopt;
    }

    // The size a media-col collection gives, in hundredths of a millimetre.
    std::optional<QSize> sizeOf(ipp_attribute_t* mediaCol) const {
        ipp_t* collection = cups_.ippGetCollection(mediaCol, 0);
        ipp_attribute_t* size =
            collection ? cups_.ippFindAttribute(collection, "media-size", IPP_TAG_BEGIN_COLLECTION)
                       : nullptr;
        ipp_t* dimensions = size ? cups_.ippGetCollection(size, 0) : nullptr;
        if (!dimensions) return std::nullopt;
        ipp_attribute_t* x = cups_.ippFindAttribute(dimensions, "x-dimension", IPP_TAG_INTEGER);
        ipp_attribute_t* y = cups_.ippFindAttribute(dimensions, "y-dimension", IPP_TAG_INTEGER);
        if (!x || !y) return std::nullopt;
        return QSize(cups_.ippGetInteger(x, 0), cups_.ippGetInteger(y, 0));
    }

    // A size of the queue's driver, by its own name (its default for none),
    // from its PPD: the names users see in `lpoptions -l`, and the default
    // where the server finds no name for it (it reports "unknown" when a
    // driver lists a size twice under two names, as label printers' drivers
    // do).
    std::optional<QSize> driverSize(const char* name) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (!ppdRead_) {
            ppdRead_ = true;
            char file[1024] = "";
            time_t modified = 0;
            if (cups_.cupsGetPPD3(http_, dest_->name, &modified, file, sizeof file) ==
                HTTP_STATUS_OK) {
                ppd_ = cups_.ppdOpenFile(file);
                if (ppd_) cups_.ppdMarkDefaults(ppd_);
                QFile::remove(QString::fromLocal8Bit(file));
            }
        }
        const ppd_size_t* paper = ppd_ ? cups_.ppdPageSize(ppd_, name) : nullptr;
        if (!paper) return std::nullopt;
        // Points, to hundredths of a millimetre.
        const auto hundredths = [](float points) {
            return static_cast<int>(std::lround(points * 2540.0 / 72.0));
        };
        return QSize(hundredths(paper->width), hundredths(paper->length));
#pragma GCC diagnostic pop
    }

    int millisecondsLeft() const {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now());
        return static_cast<int>(std::max<milliseconds::rep>(left.count(), 1));
    }

    // A server that let the deadline pass is reported as such, whatever the
    // call it left waiting then made of it.
    QString failure(const char* message) const {
        return QString::fromUtf8(timedOut_ || Clock::now() >= deadline_ ? kPrintServerNotAnswering
                                                                        : message);
    }

    // The one-page document: the paper as the queue gives it (never turned),
    // the image at the printable area's top-left.  Empty when the paper has
    // no printable area.
    static QByteArray page(const QImage& image, QSizeF millimetres, const cups_size_t& size) {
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
            const QRectF printable(mm(size.left), mm(size.top),
                                   mm(size.width - size.left - size.right),
                                   mm(size.length - size.top - size.bottom));
            if (printable.isEmpty()) return {};
            const QRectF placed = PlaceOnPage(millimetres, printable);
            const qreal dotsPerMm = writer.resolution() / 25.4;
            QPainter painter(&writer);
            // Line art: JPEG would blur the picture's edges and letters.
            painter.setRenderHint(QPainter::LosslessImageRendering);
            painter.drawImage(QRectF(placed.topLeft() * dotsPerMm, placed.size() * dotsPerMm),
                              image);
        }
        return document;
    }

    const Cups& cups_;
    Clock::time_point deadline_;
    bool timedOut_ = false;
    http_t* http_ = nullptr;
    cups_dest_t* dest_ = nullptr;
    cups_dinfo_t* info_ = nullptr;
    bool ppdRead_ = false;
    ppd_file_t* ppd_ = nullptr;
};

class CupsPrintSystem : public PrintSystem {
public:
    explicit CupsPrintSystem(const QString& library) : library_(library) {}

    QString print(const QImage& image, QSizeF millimetres, Clock::time_point deadline,
                  const Destination&) override {
        // Only a successful load is kept: a library installed while the
        // program runs is found at the next print.
        if (!cups_) cups_ = loadCups(library_);
        if (!cups_) return QString::fromUtf8(kNoCupsLibrary);
        return Exchange(*cups_, deadline).Send(image, millimetres);
    }

private:
    const QString library_;
    std::unique_ptr<const Cups> cups_;
};

}  // namespace

std::unique_ptr<PrintSystem> CreateCupsPrintSystem(const QString& library) {
    return std::make_unique<CupsPrintSystem>(library);
}

std::unique_ptr<PrintSystem> CreatePrintSystem() {
    return CreateCupsPrintSystem();
}
