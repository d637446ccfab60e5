/*
 * Sets the duration only on descendants that already have a tooltip.
 */
#include "Tooltips.h"

#include <QWidget>

void SetTooltipDurations(QWidget* window) {
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (!widget->toolTip().isEmpty()) widget->setToolTipDuration(kTooltipDurationMs);
}
