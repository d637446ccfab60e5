#include "Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget* window) {
    const QRect screen = (window->screen() ? window->screen() : QGuiApplication::primaryScreen())
                             ->availableGeometry();
    // The frame as far as it is known before the window is mapped.
    window->move(window->pos() + screen.center() - window->frameGeometry().center());
}
