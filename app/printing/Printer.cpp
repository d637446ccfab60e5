/*
 * Runs a print job in two steps, each on a thread of its own: finding the destination, then
 * sending the image to it. endStep() hands a step's result to the continuation kept in then_, on
 * the Printer's side: sendTo() after the first step, done() after the second. Between the steps
 * the user may be asked for a file name.
 */
#include "Printer.h"

#include <QApplication>
#include <QThread>
#include <algorithm>
#include <exception>
#include <type_traits>
#include <utility>

QRectF PlaceOnPage(QSizeF millimetres, const QRectF& printable) {
    // Capped at 1, so a picture is never enlarged: 200 × 100 mm on a 100 × 150 mm area gives
    // min(1, 0.5, 1.5) and prints at 100 × 50 mm.
    const qreal scale = std::min(
        {1.0, printable.width() / millimetres.width(), printable.height() / millimetres.height()});
    return {printable.topLeft(), millimetres * scale};
}

Destination PrintSystem::destination(Clock::time_point) {
    return {};
}

Printer::Printer(std::chrono::milliseconds serverDeadline, std::unique_ptr<PrintSystem> system,
                 QObject* parent)
    : QObject(parent), serverDeadline_(serverDeadline), system_(std::move(system)) {}

// A running step uses system_ through a raw pointer, so it must end before the members go.
Printer::~Printer() {
    finish();
}

void Printer::print(const QImage& image, qreal screenDpiX, qreal screenDpiY, FileQuestion askFile) {
    if (isPrinting()) {
        emit failed(QString::fromUtf8(kPrintingInProgress));
        return;
    }
    printing_ = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const QSizeF logical = image.deviceIndependentSize();
    job_ = {image,
            {logical.width() * 25.4 / screenDpiX, logical.height() * 25.4 / screenDpiY},
            PrintSystem::Clock::now() + serverDeadline_,
            std::move(askFile)};
    runStep([system = system_.get(),
             deadline = job_.deadline] { return system->destination(deadline); },
            [this](Destination destination) { sendTo(std::move(destination)); });
}

void Printer::sendTo(Destination destination) {
    if (!destination.failure.isEmpty()) return done(destination.failure);
    if (destination.writesFile) {
        // Not when the program ends: the user has left.
        if (finishing_) return done({});
        const PrintSystem::Clock::time_point asked = PrintSystem::Clock::now();
        QApplication::restoreOverrideCursor();
        const std::optional<QString> file = job_.askFile(destination);
        QApplication::setOverrideCursor(Qt::BusyCursor);
        if (!file) return done({});
        destination.outputFile = *file;
        // Time spent on the question does not count: 40 s there move the deadline 40 s later.
        job_.deadline += PrintSystem::Clock::now() - asked;
    }
    runStep([system = system_.get(), image = job_.image, millimetres = job_.millimetres,
             deadline = job_.deadline,
             destination] { return system->print(image, millimetres, deadline, destination); },
            [this](const QString& failure) { done(failure); });
}

template <typename Work, typename Then>
void Printer::runStep(Work work, Then then) {
    using Result = std::invoke_result_t<Work>;
    auto result = std::make_shared<Result>();
    thread_.reset(QThread::create([work = std::move(work), result] {
        try {
            *result = work();
        } catch (const std::exception&) {  // no memory for the page: nothing was sent
            const QString failure = QString::fromUtf8(kPrinterNotValid);
            if constexpr (std::is_same_v<Result, QString>)
                *result = failure;
            else
                result->failure = failure;
        }
    }));
    // Reads the result only after endStep() has waited for the thread, so no lock is needed.
    then_ = [result, then = std::move(then)] { then(std::move(*result)); };
    const quint64 step = ++step_;
    // finish() may end a step while this signal is still queued; the number keeps the late signal
    // from ending the next step and blocking in wait().
    connect(thread_.get(), &QThread::finished, this, [this, step] {
        if (step == step_ && thread_) endStep();
    });
    thread_->start();
}

void Printer::endStep() {
    // The step's own deadline ends it: the server's, and the cancel allowance
    // after it.
    thread_->wait();
    thread_.reset();
    // Emptied before the call, as the continuation may start a step that sets then_ anew.
    std::exchange(then_, {})();
}

void Printer::done(const QString& failure) {
    printing_ = false;
    job_ = {};
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) emit failed(failure);
}

void Printer::finish() {
    // Makes sendTo() drop, without a message, a job that still needs a file name.
    finishing_ = true;
    // Each step may start the next.
    while (thread_) endStep();
    finishing_ = false;
}
