#pragma once

#include <QFont>
#include <QPoint>
#include <QString>

class QPainter;

/// How the controls measure and write single-line text. The default measures with
/// QFontMetrics and writes with the painter; tests install a fixed-width measurer
/// that records what is written, so trimming and wrapping do not depend on the
/// installed fonts. Every text routine of the control library (KIV_DesignUtils,
/// GetTextWidth) goes through the installed measurer.
class TTextMeasurer {
public:
    virtual ~TTextMeasurer() = default;
    /// The width of the text in pixels in that font.
    [[nodiscard]] virtual int Width(const QFont& font, const QString& text) const;
    /// The height of a line of text in that font (the same for every text).
    [[nodiscard]] virtual int Height(const QFont& font, const QString& text) const;
    /// Writes the text with its top-left corner at the point, in the painter's font
    /// and pen colour.
    virtual void Write(QPainter& painter, QPoint topLeft, const QString& text) const;
};

/// The installed measurer (the default one unless a test installed another).
[[nodiscard]] const TTextMeasurer& TextMeasurer();

/// Installs a measurer for its lifetime and restores the previous one. The
/// measurer must outlive the guard.
class TScopedTextMeasurer {
public:
    explicit TScopedTextMeasurer(const TTextMeasurer& measurer);
    ~TScopedTextMeasurer();
    TScopedTextMeasurer(const TScopedTextMeasurer&) = delete;
    TScopedTextMeasurer& operator=(const TScopedTextMeasurer&) = delete;

private:
    const TTextMeasurer* FPrevious;
};
