#include "Printer.h"

#include <QApplication>
#include <QPromise>
#include <QThread>
#include <algorithm>
#include <exception>
#include <utility>

QRectF PlaceOnPage(QSizeF millimetres, const QRectF& printable) {
    const qreal scale = std::min(
        {1.0, printable.width() / millimetres.width(), printable.height() / millimetres.height()});
    return {printable.topLeft(), millimetres * scale};
}

Printer::Printer(std::chrono::milliseconds serverDeadline, std::unique_ptr<PrintSystem> system,
                 QObject* parent)
    : QObject(parent), serverDeadline_(serverDeadline), system_(std::move(system)) {}

Printer::~Printer() {
    finish();
}

void Printer::print(const QImage& image, qreal screenDpiX, qreal screenDpiY) {
    if (isPrinting()) {
        emit failed(QString::fromUtf8(kPrintingInProgress));
        return;
    }
    const QSizeF logical = image.deviceIndependentSize();
    const QSizeF millimetres(logical.width() * 25.4 / screenDpiX,
                             logical.height() * 25.4 / screenDpiY);
    const PrintSystem::Clock::time_point deadline = PrintSystem::Clock::now() + serverDeadline_;
    QPromise<QString> outcome;
    job_ = new QFutureWatcher<QString>(this);
    connect(job_, &QFutureWatcherBase::finished, this, &Printer::finish);
    job_->setFuture(outcome.future());
    thread_.reset(QThread::create([system = system_.get(), outcome = std::move(outcome), image,
                                   millimetres, deadline]() mutable {
        outcome.start();
        try {
            outcome.addResult(system->print(image, millimetres, deadline));
        } catch (const std::exception&) {  // no memory for the page: nothing was sent
            outcome.addResult(QString::fromUtf8(kPrinterNotValid));
        }
        outcome.finish();
    }));
    thread_->start();
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void Printer::finish() {
    if (!thread_) return;
    // The job's own deadline ends it: the server's, and the cancel allowance
    // after it.
    thread_->wait();
    thread_.reset();
    const QString failure = job_->result();
    // Its signal may still be on its way, or be what called this.
    job_->disconnect(this);
    std::exchange(job_, nullptr)->deleteLater();
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) emit failed(failure);
}
