#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// The gallery shows the controls in their states, one page per control unit. Each
// page registers itself from its own file:
//
//     static const bool registered = RegisterGalleryPage("Drawing", &BuildDrawingPage);
//
// The builder fills the given (empty) page widget; every control it places gets an
// objectName, so --hover can find it.

using TGalleryBuilder = std::function<void(QWidget& page)>;

struct TGalleryPage {
    QString Name;
    TGalleryBuilder Build;
};

bool RegisterGalleryPage(const QString& name, TGalleryBuilder build);

/// The registered pages, sorted by name.
[[nodiscard]] std::vector<TGalleryPage> GalleryPages();
