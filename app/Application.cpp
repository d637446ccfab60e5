#include "Application.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QIcon>
#include <QProxyStyle>
#include <QToolTip>

#include "ProgramInfo.h"
#include "look/Accessibility.h"
#include "look/DesignedFont.h"
#include "look/Pictures.h"
#include "look/Tooltips.h"
#include "platform/Platform.h"

namespace {

// The desktop's style with the program's tooltip delay, and the quit
// question's buttons in the program's order, "&Yes" then "&No", under every
// desktop theme (GNOME's order would put No first).
class ProgramStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return kTooltipDelayMs;
        if (hint == SH_DialogButtonLayout) return QDialogButtonBox::WinLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The program icon in the sizes a title bar or a task switcher shows; menus
// and launchers take the larger ones from the installed icon theme.
QIcon WindowIcon() {
    QIcon icon;
    for (const int size : kWindowIconSizes)
        icon.addPixmap(QPixmap::fromImage(ReadPng(QStringLiteral(":/icons/%1.png").arg(size))));
    return icon;
}

}  // namespace

// The windows at the display scale the desktop sets, fractions included
// (125 %, 175 %), as their design asks: every size the designed one times
// the scale.  Rounding to a whole scale would show them at 100 % on a 125 %
// screen and at 200 % on a 175 % one.  QT_SCALE_FACTOR_ROUNDING_POLICY still
// overrides it.
void ChooseDisplayScaling() {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void SetUpApplication(QApplication& application) {
    // No display name: Qt would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("Ledovar"));
    // Ties the windows to the installed desktop entry (its icon in docks).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    QApplication::setWindowIcon(WindowIcon());
    AddFontSubstitutions();
    QApplication::setFont(DesignedFont());
    application.setStyle(new ProgramStyle);
    // Qt would draw tooltips in the system's status-bar font.  After the
    // style: setting one puts back the system's fonts of every kind of
    // control.
    QToolTip::setFont(DesignedFont());
    InstallAccessibility();
}
