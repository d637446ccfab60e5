#include "Shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProxyStyle>
#include <QScreen>

namespace {

// The windows are designed for "MS Sans Serif" at 11 pixels; Carlito is the
// narrow Debian font whose metrics keep every caption inside its control.
constexpr auto kDesignedFamily = "MS Sans Serif";
constexpr auto kNarrowSubstitute = "Carlito";
constexpr int kDesignedPixelSize = 11;
constexpr int kTooltipDelayMs = 500;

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

}  // namespace

void InitializeApplication(QApplication& application) {
    // No display name: Qt would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("Ledovar"));
    // Ties the windows to the installed desktop entry (its icon in docks).
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.ledovar.ledovar"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ledovar-32.png")));
    QFont::insertSubstitution(QString::fromLatin1(kDesignedFamily),
                              QString::fromLatin1(kNarrowSubstitute));
    QFont font(QString::fromLatin1(kDesignedFamily));
    font.setPixelSize(kDesignedPixelSize);
    QApplication::setFont(font);
    application.setStyle(new TooltipTimingStyle);
}

QString ErrorBoxText(const std::string& message) {
    QString text = QString::fromStdString(message);
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
    if (text.size() > kLongestWholeMessage)
        text = text.first(kKeptAtEachEnd) + QStringLiteral(" … ") + text.last(kKeptAtEachEnd);
    return text;
}

void ShowError(const Exception& error, QWidget* window) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    ErrorBoxText(error.Message()), QMessageBox::Ok, window);
    box.setTextFormat(Qt::PlainText);  // a typed text is never markup
    box.exec();
}

void RunHandler(QWidget* window, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Exception& error) {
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
      position_(position) {}

void TForm::connectClicked(QAbstractButton* button, std::function<void()> handler) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler = std::move(handler)] { RunHandler(this, handler); });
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
        move(screen.center() - rect().center());
    }
    shownBefore_ = true;
    QDialog::showEvent(event);
}
