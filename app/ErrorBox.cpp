#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextBoundaryFinder>
#include <QTimer>

#include "Exceptions.h"
#include "TitleBar.h"

namespace {

// Longest message shown whole; longer ones keep this many characters of their
// beginning and of their end.
// How long a closed message box stays before it is deleted: far longer than
// a screen reader's bridge holds a key (Qt 6.4 waits up to 100 ms for the
// screen reader's answer).
constexpr int kClosedBoxLifetimeMs = 1000;
constexpr qsizetype kLongestWholeMessage = 200;
constexpr qsizetype kKeptAtEachEnd = 60;

// The message cut at grapheme boundaries, so that no letter loses its accent
// and no emoji is split.
QString Shortened(const QString& text) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(kKeptAtEachEnd);
    if (!graphemes.isAtBoundary()) graphemes.toPreviousBoundary();
    const qsizetype headEnd = graphemes.position();
    graphemes.setPosition(text.size() - kKeptAtEachEnd);
    if (!graphemes.isAtBoundary()) graphemes.toNextBoundary();
    return text.first(headEnd) + QStringLiteral(" … ") + text.sliced(graphemes.position());
}

bool CanTurnTheSentenceAround(QStringView text) {
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::direction(c)) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirLRE:
            case QChar::DirLRO:
            case QChar::DirPDF:
            case QChar::DirRLI:
            case QChar::DirLRI:
            case QChar::DirFSI:
            case QChar::DirPDI:
                return true;
            default:
                break;
        }
    }
    return false;
}

// A quoted typed text that holds right-to-left letters or direction marks is
// set apart (first-strong isolate), so that it cannot reorder the sentence
// around it.  Other messages stay exactly as they were, also for screen
// readers.
QString WithQuotedTextIsolated(QString text) {
    const qsizetype open = text.indexOf(QLatin1Char('\''));
    const qsizetype close = text.lastIndexOf(QLatin1Char('\''));
    if (open < 0 || close <= open) return text;
    if (!CanTurnTheSentenceAround(QStringView(text).sliced(open + 1, close - open - 1)))
        return text;
    text.insert(close, QChar(0x2069));     // pop directional isolate
    text.insert(open + 1, QChar(0x2068));  // first strong isolate
    return text;
}

}  // namespace

QString ErrorBoxText(const std::string& message) {
    QString text = QString::fromStdString(message);
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
    if (text.size() > kLongestWholeMessage) text = Shortened(text);
    return WithQuotedTextIsolated(text);
}

void ShowError(const std::exception& error, QWidget* window) {
    if (!window) window = QApplication::activeModalWidget();
    if (!window) window = QApplication::activeWindow();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto next = windows.begin(); !window && next != windows.end(); ++next)
        if ((*next)->isVisible() && !(*next)->parentWidget()) window = *next;
    const auto* own = dynamic_cast<const Exception*>(&error);
    auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(),
                                ErrorBoxText(own ? own->Message() : std::string(error.what())),
                                QMessageBox::Ok, window);
    box->setTextFormat(Qt::PlainText);  // a typed text is never markup
    ExecMessageBox(box);
}

// With a screen reader running, Qt 6.4's accessibility bridge holds each key
// until the screen reader has seen it, then hands it to the window that had
// the focus when it was pressed; a key whose window is gone by then is never
// freed.  The release of the Enter that closed a box comes back after the
// box has closed, so the box stays a while before it is deleted.
int ExecMessageBox(QMessageBox* box) {
    // Qt 6.4's title bar would offer maximise, which kills the program as
    // soon as a message box is asked to follow it.
    if (TitleBar::wanted()) TitleBar::addAboveLayout(box);
    const int answer = box->exec();
    QTimer::singleShot(kClosedBoxLifetimeMs, box, &QObject::deleteLater);
    return answer;
}
