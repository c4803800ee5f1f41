/*
 * Adds the current application style's scroll-bar extent to two of its default frame widths.
 */
#include "platform/widgets/SystemMetrics.h"

#include <QApplication>
#include <QStyle>

int GetScrollBarWidth()
{
    const QStyle* style = QApplication::style();
    return style->pixelMetric(QStyle::PM_ScrollBarExtent) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
}
