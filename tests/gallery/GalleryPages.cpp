/*
 * Collects gallery pages in one shared list, which each page file fills through
 * RegisterGalleryPage, and returns a copy of it sorted by name.
 */
#include "GalleryPages.h"

#include <algorithm>

namespace {

std::vector<TGalleryPage>& Registry()
{
    // Created on first use, so registrations from other files' static initializers find it ready.
    static std::vector<TGalleryPage> pages;
    return pages;
}

} // namespace

bool RegisterGalleryPage(const QString& name, TGalleryBuilder build)
{
    Registry().push_back({name, std::move(build)});
    return true;
}

std::vector<TGalleryPage> GalleryPages()
{
    std::vector<TGalleryPage> pages = Registry();
    std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return pages;
}
