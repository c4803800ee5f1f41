#pragma once

#include "rtl/EnumNames.h"
#include "rtl/GraphicColors.h"
#include "rtl/TypedSet.h"

#include <QRect>

// Style objects that the controls publish as sub-properties: borders, gradients and
// the hover effect, in one look per mouse state. A style object belongs to the
// control that creates it; values pass between style objects only through Assign.
// Setters store the value and do nothing else: a control that changes one of its
// style objects at run time repaints itself.

enum THAlignment { haLeft, haCenter, haRight };
enum TVAlignment { vaTop, vaCenter, vaBottom };

/// The pen of a border: dotted draws every other pixel of its path.
enum TLineStyle { lsDotted, lsSolid };
inline constexpr std::string_view TLineStyleNames[] = {"lsDotted", "lsSolid"};
constexpr std::span<const std::string_view> EnumNames(TLineStyle)
{
    return TLineStyleNames;
}
static_assert(EnumNamesAreSound<TLineStyle>());

/// A side of a border.
enum TEnabledLine { elLeft, elTop, elRight, elBottom };
inline constexpr std::string_view TEnabledLineNames[] = {"elLeft", "elTop", "elRight", "elBottom"};
constexpr std::span<const std::string_view> EnumNames(TEnabledLine)
{
    return TEnabledLineNames;
}
static_assert(EnumNamesAreSound<TEnabledLine>());
using TEnabledLines = TSet<TEnabledLine>;

/// Base of the style objects. Assign copies the values of a source of the same
/// class; a source of any other class changes nothing and raises nothing.
class TStylePersistent {
public:
    TStylePersistent() = default;
    TStylePersistent(const TStylePersistent&) = delete;
    TStylePersistent& operator=(const TStylePersistent&) = delete;
    virtual ~TStylePersistent() = default;
    virtual void Assign(const TStylePersistent& source) = 0;
};

/// A colour a control may show under the mouse. Stored and copied with its border;
/// no painting consults it.
class THoverEffect : public TStylePersistent {
public:
    void Assign(const TStylePersistent& source) override;

    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }

private:
    bool FEnabled = false;
    TColor FColor = 0xB17F3C;
};

/// The lines around a control (drawn by DrawBorder) and the inner rectangle they
/// leave. Lines are always one pixel wide; Width is how far each enabled side
/// insets the inner rectangle.
class TBorder : public TStylePersistent {
public:
    using TLineStyle = ::TLineStyle;
    using TEnabledLine = ::TEnabledLine;
    using TEnabledLines = ::TEnabledLines;

    /// Copies Color, Rounded, Enabled, Width, LengthInPercent, EnabledLines,
    /// LineStyle and the hover effect from another border.
    void Assign(const TStylePersistent& source) override;

    /// The inner rectangle of a rectangle whose origin is (0, 0): the rectangle
    /// itself when disabled, else inset by Width on each enabled side.
    [[nodiscard]] QRect GetClientRect(const QRect& rect) const;

    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    /// Corners as two-pixel diagonal steps.
    [[nodiscard]] bool Rounded() const { return FRounded; }
    void SetRounded(bool value) { FRounded = value; }
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    [[nodiscard]] int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    /// Length of each side in percent of the width or height; only rounded borders
    /// are shortened (a centred segment, no corners below 100).
    [[nodiscard]] int LengthInPercent() const { return FLengthInPercent; }
    void SetLengthInPercent(int value) { FLengthInPercent = value; }
    [[nodiscard]] TEnabledLines EnabledLines() const { return FEnabledLines; }
    void SetEnabledLines(TEnabledLines value) { FEnabledLines = value; }
    [[nodiscard]] TLineStyle LineStyle() const { return FLineStyle; }
    void SetLineStyle(TLineStyle value) { FLineStyle = value; }
    [[nodiscard]] THoverEffect& HoverEffect() { return FHoverEffect; }
    [[nodiscard]] const THoverEffect& HoverEffect() const { return FHoverEffect; }

private:
    TColor FColor = 0xDCDCDC;
    bool FRounded = true;
    bool FEnabled = true;
    int FWidth = 1;
    int FLengthInPercent = 100;
    TEnabledLines FEnabledLines = TEnabledLines::All();
    TLineStyle FLineStyle = lsSolid;
    THoverEffect FHoverEffect;
};

/// The three looks of a border: Active while the mouse is over the control,
/// Inactive otherwise, Down while a mouse button is held. The setters copy the given
/// border with Assign.
class TBorders : public TStylePersistent {
public:
    void Assign(const TStylePersistent& source) override;

    [[nodiscard]] TBorder& Active() { return FActive; }
    [[nodiscard]] const TBorder& Active() const { return FActive; }
    void SetActive(const TBorder& value) { FActive.Assign(value); }
    [[nodiscard]] TBorder& Inactive() { return FInactive; }
    [[nodiscard]] const TBorder& Inactive() const { return FInactive; }
    void SetInactive(const TBorder& value) { FInactive.Assign(value); }
    [[nodiscard]] TBorder& Down() { return FDown; }
    [[nodiscard]] const TBorder& Down() const { return FDown; }
    void SetDown(const TBorder& value) { FDown.Assign(value); }

private:
    TBorder FActive;
    TBorder FInactive;
    TBorder FDown;
};

/// A background: EndColor everywhere, and when Enabled a vertical gradient band from
/// StartColor at the top down to HeightPerc percent of the bottom coordinate (see
/// DrawGradient).
class TGradient : public TStylePersistent {
public:
    TGradient() = default;
    explicit TGradient(bool enabled) : FEnabled(enabled) {}

    /// Copies all five values from another gradient.
    void Assign(const TStylePersistent& source) override;

    [[nodiscard]] TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor value) { FStartColor = value; }
    [[nodiscard]] TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor value) { FEndColor = value; }
    [[nodiscard]] int HeightPerc() const { return FHeightPerc; }
    void SetHeightPerc(int value) { FHeightPerc = value; }
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    /// Stored and copied; painting does not use it.
    [[nodiscard]] int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value) { FBorderWidth = value; }

private:
    int FHeightPerc = 25;
    bool FEnabled = false;
    TColor FEndColor = 0xF0CAA6;
    TColor FStartColor = 0xFFFFFF;
    int FBorderWidth = 0;
};

/// The three looks of a gradient, like TBorders; each is created enabled.
class TGradients : public TStylePersistent {
public:
    void Assign(const TStylePersistent& source) override;

    [[nodiscard]] TGradient& Active() { return FActive; }
    [[nodiscard]] const TGradient& Active() const { return FActive; }
    void SetActive(const TGradient& value) { FActive.Assign(value); }
    [[nodiscard]] TGradient& Inactive() { return FInactive; }
    [[nodiscard]] const TGradient& Inactive() const { return FInactive; }
    void SetInactive(const TGradient& value) { FInactive.Assign(value); }
    [[nodiscard]] TGradient& Down() { return FDown; }
    [[nodiscard]] const TGradient& Down() const { return FDown; }
    void SetDown(const TGradient& value) { FDown.Assign(value); }

private:
    TGradient FActive{true};
    TGradient FInactive{true};
    TGradient FDown{true};
};
