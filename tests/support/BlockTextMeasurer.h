#pragma once

#include "support/FixedTextMeasurer.h"

#include <QColor>
#include <QPainter>

#include <vector>

namespace qmtest {

/// A fixed-width measurer that also paints each written text as a solid block of
/// the pen colour (its measured width and line height) and records that colour, so
/// tests can read the colour of a text from the painted pixels.
class TBlockTextMeasurer : public TFixedTextMeasurer {
public:
    using TFixedTextMeasurer::TFixedTextMeasurer;

    void Write(QPainter& painter, QPoint topLeft, const QString& text) const override
    {
        TFixedTextMeasurer::Write(painter, topLeft, text);
        Colors.push_back(painter.pen().color());
        painter.fillRect(QRect(topLeft, QSize(Width(painter.font(), text), Height(painter.font(), text))),
                         painter.pen().color());
    }

    void Clear() const
    {
        Writes.clear();
        Colors.clear();
    }

    mutable std::vector<QColor> Colors;
};

} // namespace qmtest
