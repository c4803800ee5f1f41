#pragma once

#include <QIcon>
#include <QImage>

/// An icon from a PNG image. Transparency comes from the PNG's alpha channel or its
/// one transparent colour; a PNG with neither gives an opaque icon.
[[nodiscard]] QIcon PngToIcon(const QImage& png);
