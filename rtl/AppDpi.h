#pragma once

// Screen scaling: windows and size constants are designed at 120 pixels per inch
// and scaled once to the screen's logical resolution. Qt applies the device pixel
// ratio itself, so only the logical resolution counts here.

inline constexpr double DesignPixelsPerInch = 120.0;

/// value × ppi / 120, rounded half to even.
[[nodiscard]] int ScaleValueAt(int value, double pixelsPerInch);

/// ScaleValueAt with the primary screen's logical resolution (120 without a screen).
[[nodiscard]] int ScaleValue(int value);

/// The primary screen's logical pixels per inch, or the override while one is set.
[[nodiscard]] double ScreenPixelsPerInch();

/// Test seam: makes ScreenPixelsPerInch (and so ScaleValue) answer this resolution;
/// 0 removes the override. Offscreen and Xvfb report 96, so tests that build at
/// 120 or 144 set it.
void SetPixelsPerInchOverride(double pixelsPerInch);

/// Sets the override for its lifetime and restores the previous one.
class TScopedPixelsPerInch {
public:
    explicit TScopedPixelsPerInch(double pixelsPerInch);
    ~TScopedPixelsPerInch();
    TScopedPixelsPerInch(const TScopedPixelsPerInch&) = delete;
    TScopedPixelsPerInch& operator=(const TScopedPixelsPerInch&) = delete;

private:
    double FPrevious;
};

/// Anchoring of a control to its parent's sides.
enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

/// The geometry of one control as the scaling sees it. Constraints of 0 mean none.
struct TScaleGeometry {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Anchors = akLeft | akTop;
    bool ClientAligned = false;
    bool ScaleConstraints = false; // top-level windows and panels
    int MinWidth = 0, MaxWidth = 0, MinHeight = 0, MaxHeight = 0;
    int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
};

/// Scales one control's geometry in place: constraints when asked, then size and
/// position unless it is client-aligned or anchored on all four sides (its layout
/// sizes it), keeping the right (bottom) edge of a control not anchored left (top).
void ScaleGeometry(TScaleGeometry& g, double pixelsPerInch);
