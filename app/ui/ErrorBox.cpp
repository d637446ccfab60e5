#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextBoundaryFinder>

#include "MessageBox.h"

namespace {

// Longest message shown whole; longer ones keep this many characters of their
// beginning and of their end.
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

QString ErrorBoxText(QString text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
    if (text.size() > kLongestWholeMessage) text = Shortened(text);
    return WithQuotedTextIsolated(text);
}

void ShowError(const QString& message, QWidget* window) {
    if (!window) window = QApplication::activeModalWidget();
    if (!window) window = QApplication::activeWindow();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto next = windows.begin(); !window && next != windows.end(); ++next)
        if ((*next)->isVisible() && !(*next)->parentWidget()) window = *next;
    auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(),
                                ErrorBoxText(message), QMessageBox::Ok, window);
    box->setTextFormat(Qt::PlainText);  // a typed text is never markup
    ExecMessageBox(box);
}
