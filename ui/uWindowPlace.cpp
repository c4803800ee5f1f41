#include "ui/uWindowPlace.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdint>

namespace {

// The arithmetic runs in 64 bits: a stored int at either end of its range must
// neither wrap around nor reach QRect, whose right edge is its left plus its width.
struct TSpan {
    int64_t Start;
    int64_t Length;
};

int64_t Overlap(TSpan A, int64_t AStart, int64_t ALength)
{
    return std::max<int64_t>(0, std::min(A.Start + A.Length, AStart + ALength) - std::max(A.Start, AStart));
}

/// The span held to the screen's span: no longer than it unless the minimum says
/// so, and inside it (its start at the screen's start when it is longer).
TSpan HoldSpan(TSpan ASpan, int64_t AMinimum, int64_t AScreenStart, int64_t AScreenLength)
{
    const int64_t length = std::max(std::min(ASpan.Length, AScreenLength), AMinimum);
    const int64_t start =
        std::max(std::min(ASpan.Start, AScreenStart + AScreenLength - length), AScreenStart);
    return {start, length};
}

} // namespace

QList<QRect> ScreenAreas()
{
    QList<QRect> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr)
        areas.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.append(screen->availableGeometry());
    }
    return areas;
}

QRect HoldToScreens(const TWindowPlace& APlace, const QRect& ADefault, const QSize& AMinimum,
                    const QList<QRect>& AScreens)
{
    if (AScreens.isEmpty())
        return ADefault;
    const auto size = [](std::optional<int> AStored, int ADefaultSize) {
        return int64_t(AStored && *AStored > 0 ? *AStored : ADefaultSize);
    };
    TSpan x{APlace.Left().value_or(ADefault.left()), size(APlace.Width(), ADefault.width())};
    TSpan y{APlace.Top().value_or(ADefault.top()), size(APlace.Height(), ADefault.height())};

    const QRect* screen = nullptr;
    int64_t most = 0;
    for (const QRect& area : AScreens) {
        const int64_t overlap = Overlap(x, area.left(), area.width()) * Overlap(y, area.top(), area.height());
        if (overlap > most) {
            most = overlap;
            screen = &area;
        }
    }
    if (screen == nullptr) {
        // Out of sight: the primary screen's centre, as for a first start.
        screen = &AScreens.first();
        x.Length = std::min<int64_t>(x.Length, screen->width());
        y.Length = std::min<int64_t>(y.Length, screen->height());
        x.Start = screen->left() + (screen->width() - x.Length) / 2;
        y.Start = screen->top() + (screen->height() - y.Length) / 2;
    }
    x = HoldSpan(x, AMinimum.width(), screen->left(), screen->width());
    y = HoldSpan(y, AMinimum.height(), screen->top(), screen->height());
    return {int(x.Start), int(y.Start), int(x.Length), int(y.Length)};
}
