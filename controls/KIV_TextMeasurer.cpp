/*
 * Holds one process-wide pointer to the text measurer. It starts at a default instance, and scoped
 * guards swap and restore it.
 */
#include "controls/KIV_TextMeasurer.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

const TTextMeasurer DefaultMeasurer;
// Guards nest: each one restores what it found, so they must end in reverse order.
const TTextMeasurer* Installed = &DefaultMeasurer;

} // namespace

int TTextMeasurer::Width(const QFont& font, const QString& text) const
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int TTextMeasurer::Height(const QFont& font, const QString&) const
{
    // The text is ignored; the line height depends only on the font.
    return QFontMetrics(font).height();
}

void TTextMeasurer::Write(QPainter& painter, QPoint topLeft, const QString& text) const
{
    // drawText places the base line; the ascent puts the top of the line at the point.
    painter.drawText(QPoint(topLeft.x(), topLeft.y() + QFontMetrics(painter.font()).ascent()), text);
}

const TTextMeasurer& TextMeasurer()
{
    return *Installed;
}

// Saves the current measurer before installing the new one, so the destructor can put it back.
TScopedTextMeasurer::TScopedTextMeasurer(const TTextMeasurer& measurer) : FPrevious(Installed)
{
    Installed = &measurer;
}

TScopedTextMeasurer::~TScopedTextMeasurer()
{
    Installed = FPrevious;
}
