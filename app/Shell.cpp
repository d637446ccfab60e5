#include "Shell.h"

#include "Accessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace {

// The windows are designed for "MS Sans Serif" at 11 pixels; Carlito is the
// narrow Debian font whose metrics keep every caption inside its control.
constexpr auto kDesignedFamily = "MS Sans Serif";
constexpr auto kNarrowSubstitute = "Carlito";
constexpr int kDesignedPixelSize = 11;
constexpr int kTooltipDelayMs = 500;
// WCAG 2's least contrast for normal-sized text.
constexpr double kReadableContrast = 4.5;

// Longest message shown whole; longer ones keep this many characters of their
// beginning and of their end.
constexpr qsizetype kLongestWholeMessage = 200;
constexpr qsizetype kKeptAtEachEnd = 60;

class TooltipTimingStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return kTooltipDelayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QFont DesignedFont() {
    QFont font(QString::fromLatin1(kDesignedFamily));
    font.setPixelSize(kDesignedPixelSize);
    return font;
}

double RelativeLuminance(const QColor& color) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = RelativeLuminance(first), b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

void InitializeApplication(QApplication& application) {
    // No display name: Qt would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("Ledovar"));
    // Ties the windows to the installed desktop entry (its icon in docks).
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.ledovar.ledovar"));
    QApplication::setWindowIcon(ProgramIcon());
    QFont::insertSubstitution(QString::fromLatin1(kDesignedFamily),
                              QString::fromLatin1(kNarrowSubstitute));
    QApplication::setFont(DesignedFont());
    application.setStyle(new TooltipTimingStyle);
    InstallAccessibility();
}

namespace {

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
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    ErrorBoxText(own ? own->Message() : std::string(error.what())), QMessageBox::Ok,
                    window);
    box.setTextFormat(Qt::PlainText);  // a typed text is never markup
    box.exec();
}

void RunHandler(const std::function<void()>& handler, QWidget* window) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowError(error, window);
    }
}

TForm::TForm(TBorderStyle borderStyle, TPosition position, QWidget* owner)
    : QDialog(owner, borderStyle == bsSingle
                         ? Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint
                         : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      position_(position) {
    // A desktop theme may replace the application's font at any time (qt6ct
    // does after start-up); the windows are laid out for their own.
    setFont(DesignedFont());
    // Some desktop themes let the focused option button or group box take
    // Enter for themselves, so Enter is caught before any control sees it.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &TForm::pressDefaultOrFocusedButton);
        connect(shortcut, &QShortcut::activatedAmbiguously, this,
                &TForm::pressDefaultOrFocusedButton);
    }
}

void TForm::pressDefaultOrFocusedButton() {
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
        focused->click();
        return;
    }
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->window() != this) continue;  // a window this one owns
        if (button->isDefault() && button->isVisible()) {
            if (button->isEnabled()) button->click();
            return;
        }
    }
}

bool TForm::event(QEvent* event) {
    if (event->type() == QEvent::Polish) keepDesignedColorsReadable();
    return QDialog::event(event);
}

void TForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) keepDesignedColorsReadable();
    QDialog::changeEvent(event);
}

// A designed text colour stays while it reads well on the desktop's
// background; where it would not (a dark or high-contrast palette), the text
// takes the colour the desktop's theme chose for that background.
void TForm::keepDesignedColorsReadable() {
    constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive,
                                                QPalette::Disabled};
    if (!designedColorsKnown_) {
        designedColorsKnown_ = true;
        for (QWidget* widget : findChildren<QWidget*>()) {
            if (widget->window() != this) continue;  // a window this one owns
            for (const QPalette::ColorGroup group : kGroups) {
                if (widget->palette().isBrushSet(group, widget->foregroundRole()))
                    designedColors_.push_back(
                        {widget, group, widget->palette().color(group, widget->foregroundRole())});
            }
        }
    }
    // The window itself keeps the desktop theme's palette.
    const QPalette& theme = palette();
    for (const TDesignedColor& designed : designedColors_) {
        QWidget* widget = designed.widget;
        if (!widget) continue;
        const QColor readable =
            ContrastRatio(designed.color, theme.color(designed.group, widget->backgroundRole())) >=
                    kReadableContrast
                ? designed.color
                : theme.color(designed.group, widget->foregroundRole());
        if (widget->palette().color(designed.group, widget->foregroundRole()) == readable) continue;
        QPalette adjusted = widget->palette();
        adjusted.setColor(designed.group, widget->foregroundRole(), readable);
        widget->setPalette(adjusted);
    }
}

void TForm::connectClicked(QAbstractButton* button, std::function<void()> handler) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler = std::move(handler)] { RunHandler(handler, this); });
}

void TForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (cancelButton_) cancelButton_->click();
        return;  // never the dialog's own reject()
    }
    QDialog::keyPressEvent(event);
}

void TForm::showEvent(QShowEvent* event) {
    if (position_ == poScreenCenter && !shownBefore_) {
        const QRect screen =
            (this->screen() ? this->screen() : QApplication::primaryScreen())->availableGeometry();
        // The frame as far as it is known before the window is mapped.
        move(pos() + screen.center() - frameGeometry().center());
    }
    shownBefore_ = true;
    QDialog::showEvent(event);
}
