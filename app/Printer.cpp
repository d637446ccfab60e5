#include "Printer.h"

#include <cups/cups.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QLibrary>
#include <QPainter>
#include <QPdfWriter>

namespace {

// libcups, and the nineteen libraries it pulls in (TLS, Kerberos, Avahi), are
// loaded at the first print rather than at start-up, where they would cost
// time and memory in every run for something few runs use.
// clang-format off
#define LEDOVAR_CUPS_FUNCTIONS(F) \
    F(cupsGetNamedDest) F(cupsCopyDestInfo) F(cupsGetDestMediaDefault) \
    F(cupsFindDestDefault) F(ippGetValueTag) F(ippGetResolution) \
    F(cupsFreeDestInfo) F(cupsFreeDests) \
    F(cupsCreateJob) F(cupsStartDocument) F(cupsWriteRequestData) F(cupsFinishDocument) \
    F(cupsCancelJob2)
// clang-format on

struct CupsLibrary {
#define LEDOVAR_DECLARE(name) decltype(&::name) name = nullptr;
    LEDOVAR_CUPS_FUNCTIONS(LEDOVAR_DECLARE)
#undef LEDOVAR_DECLARE
};

// The library's functions, loaded on first use.  A system without the CUPS
// client library has no print server to reach either.
const CupsLibrary& cups() {
    static const CupsLibrary* const loaded = []() -> const CupsLibrary* {
        static QLibrary library(QStringLiteral("cups"), 2);
        static CupsLibrary functions;
        bool complete = library.load();
#define LEDOVAR_RESOLVE(name)                                                            \
    functions.name = reinterpret_cast<decltype(functions.name)>(library.resolve(#name)); \
    complete = complete && functions.name;
        LEDOVAR_CUPS_FUNCTIONS(LEDOVAR_RESOLVE)
#undef LEDOVAR_RESOLVE
        return complete ? &functions : nullptr;
    }();
    if (!loaded) throw EPrinter(kNoDefaultPrinter);
    return *loaded;
}

// The resolution a page is drawn at when the queue names none.
constexpr int kFallbackResolution = 600;
// How much of the page is sent before pending events get their turn.
constexpr qsizetype kChunkSize = 16 * 1024;

bool printing = false;

struct PrintingScope {
    PrintingScope() { printing = true; }
    ~PrintingScope() { printing = false; }
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;
};

void throwIfPrinting() {
    if (printing) throw EPrinter(kPrintingInProgress);
}

QPageLayout pageLayoutOf(const cups_size_t& size) {
    // CUPS gives sizes and margins in hundredths of a millimetre.
    const auto mm = [](int hundredths) { return hundredths / 100.0; };
    return QPageLayout(QPageSize(QSizeF(mm(size.width), mm(size.length)), QPageSize::Millimeter),
                       size.width > size.length ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(mm(size.left), mm(size.top), mm(size.right), mm(size.bottom)),
                       QPageLayout::Millimeter);
}

int resolutionOf(const CupsLibrary& cups, cups_dest_t* dest, cups_dinfo_t* info) {
    ipp_attribute_t* attribute =
        cups.cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    if (!attribute || cups.ippGetValueTag(attribute) != IPP_TAG_RESOLUTION)
        return kFallbackResolution;
    int vertical = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int horizontal = cups.ippGetResolution(attribute, 0, &vertical, &units);
    if (horizontal <= 0) return kFallbackResolution;
    return units == IPP_RES_PER_CM ? qRound(horizontal * 2.54) : horizontal;
}

}  // namespace

struct TPrinter::Queue {
    explicit Queue(const CupsLibrary& library) : cups(library) {}
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;
    ~Queue() {
        if (info) cups.cupsFreeDestInfo(info);
        if (dest) cups.cupsFreeDests(1, dest);
    }

    const CupsLibrary& cups;
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    cups_size_t size{};
};

TPrinter TPrinter::Default() {
    throwIfPrinting();
    auto queue = std::make_unique<Queue>(cups());
    const CupsLibrary& cups = queue->cups;
    // No server to ask gives no destination either.
    queue->dest = cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!queue->dest) throw EPrinter(kNoDefaultPrinter);
    queue->info = cups.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, queue->dest);
    if (!queue->info || !cups.cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, queue->dest, queue->info,
                                                      CUPS_MEDIA_FLAGS_DEFAULT, &queue->size))
        throw EPrinter(kPrinterNotValid);
    return TPrinter(std::move(queue));
}

TPrinter::TPrinter(std::unique_ptr<Queue> queue)
    : queue_(std::move(queue)),
      pageLayout_(pageLayoutOf(queue_->size)),
      resolution_(resolutionOf(queue_->cups, queue_->dest, queue_->info)) {}

TPrinter::TPrinter(TPrinter&&) noexcept = default;
TPrinter::~TPrinter() = default;

bool TPrinter::Printing() {
    return printing;
}

int TPrinter::Print(const std::function<void(QPainter&)>& drawPage) {
    throwIfPrinting();
    QByteArray document;
    {
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setCreator(QString());
        writer.setPageLayout(pageLayout_);
        writer.setResolution(resolution_);
        QPainter painter(&writer);
        // Line art: JPEG would blur the picture's edges and letters.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        drawPage(painter);
    }

    const CupsLibrary& cups = queue_->cups;
    const char* name = queue_->dest->name;
    // The page is drawn for the queue's default paper; ask for that paper.
    cups_option_t media{const_cast<char*>("media"), queue_->size.media};
    const int job = cups.cupsCreateJob(CUPS_HTTP_DEFAULT, name, nullptr, 1, &media);
    if (job == 0) throw EPrinter(kPrinterNotValid);

    PrintingScope scope;
    const auto fail = [&cups, name, job] {
        cups.cupsCancelJob2(CUPS_HTTP_DEFAULT, name, job, 0);
        throw EPrinter(kPrinterNotValid);
    };
    QCoreApplication::processEvents();
    if (cups.cupsStartDocument(CUPS_HTTP_DEFAULT, name, job, nullptr, CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        fail();
    for (qsizetype sent = 0; sent < document.size(); sent += kChunkSize) {
        const qsizetype length = std::min(kChunkSize, document.size() - sent);
        if (cups.cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.constData() + sent,
                                      static_cast<size_t>(length)) != HTTP_STATUS_CONTINUE)
            fail();
        QCoreApplication::processEvents();
    }
    if (cups.cupsFinishDocument(CUPS_HTTP_DEFAULT, name) != IPP_STATUS_OK) fail();
    return job;
}

void PrintImage(const QPixmap& image, qreal screenDpiX, qreal screenDpiY) {
    TPrinter printer = TPrinter::Default();
    const qreal dpi = printer.Resolution();
    const QSizeF logicalSize = image.deviceIndependentSize();
    printer.Print([&](QPainter& page) {
        page.drawPixmap(QRectF(0, 0, logicalSize.width() * dpi / screenDpiX,
                               logicalSize.height() * dpi / screenDpiY),
                        image, QRectF(image.rect()));
    });
}
