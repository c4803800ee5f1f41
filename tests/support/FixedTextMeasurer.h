#pragma once

#include "controls/KIV_TextMeasurer.h"

#include <QPoint>
#include <QString>

#include <vector>

namespace qmtest {

/// A measurer that gives every character the same width and every line the same
/// height, whatever the font, and records what is written instead of drawing it.
class TFixedTextMeasurer : public TTextMeasurer {
public:
    struct TWrite {
        QPoint TopLeft;
        QString Text;
        friend bool operator==(const TWrite&, const TWrite&) = default;
    };

    explicit TFixedTextMeasurer(int charWidth = 6, int lineHeight = 10)
        : FCharWidth(charWidth), FLineHeight(lineHeight)
    {
    }

    int Width(const QFont&, const QString& text) const override { return int(text.size()) * FCharWidth; }
    int Height(const QFont&, const QString&) const override { return FLineHeight; }
    void Write(QPainter&, QPoint topLeft, const QString& text) const override
    {
        Writes.push_back({topLeft, text});
    }

    mutable std::vector<TWrite> Writes;

private:
    int FCharWidth;
    int FLineHeight;
};

} // namespace qmtest
