#include "Application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QProxyStyle>

#include "Accessibility.h"
#include "DesignedFont.h"
#include "Pictures.h"
#include "Platform.h"
#include "ProgramInfo.h"
#include "Tooltips.h"

namespace {

class TooltipTimingStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return kTooltipDelayMs;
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

void SetUpApplication(QApplication& application) {
    // No display name: Qt would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("Ledovar"));
    // Ties the windows to the installed desktop entry (its icon in docks).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    QApplication::setWindowIcon(WindowIcon());
    AddFontSubstitutions();
    QApplication::setFont(DesignedFont());
    application.setStyle(new TooltipTimingStyle);
    InstallAccessibility();
}
