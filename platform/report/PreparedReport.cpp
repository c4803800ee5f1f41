#include "platform/report/PreparedReport.h"

#include <algorithm>

namespace rpt {

std::span<const PreparedObject> PreparedPage::objectsBetween(double top, double bottom) const
{
    const double from = top - maxObjectHeight;
    auto first = std::lower_bound(objects.begin(), objects.end(), from,
                                  [](const PreparedObject& o, double y) { return o.y < y; });
    auto last = std::lower_bound(first, objects.end(), bottom,
                                 [](const PreparedObject& o, double y) { return o.y < y; });
    return {first, last};
}

void PreparedPage::sortObjects()
{
    std::stable_sort(objects.begin(), objects.end(), [](const PreparedObject& a, const PreparedObject& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    maxObjectHeight = 0;
    for (const PreparedObject& o : objects)
        maxObjectHeight = std::max(maxObjectHeight, o.height);
}

uint32_t StylePool::intern(const Style& style)
{
    auto it = FIndex.constFind(style);
    if (it != FIndex.constEnd())
        return it.value();
    const auto index = static_cast<uint32_t>(FStyles.size());
    FStyles.push_back(style);
    FIndex.insert(style, index);
    return index;
}

int32_t ImagePool::intern(const QImage& image)
{
    if (image.isNull())
        return -1;
    auto it = FIndex.constFind(image.cacheKey());
    if (it != FIndex.constEnd())
        return it.value();
    const auto index = static_cast<int32_t>(FImages.size());
    FImages.push_back(image);
    FIndex.insert(image.cacheKey(), index);
    return index;
}

QImage PreparedReport::image(const PreparedObject& object) const
{
    if (object.image < 0 || object.image >= static_cast<int32_t>(FImages.all().size()))
        return {};
    return FImages.at(object.image);
}

size_t PreparedReport::objectCount() const
{
    size_t n = 0;
    for (const PreparedPage& page : pages)
        n += page.objects.size();
    return n;
}

size_t PreparedReport::approximateBytes() const
{
    size_t bytes = sizeof(*this) + pages.capacity() * sizeof(PreparedPage);
    for (const PreparedPage& page : pages) {
        bytes += page.objects.capacity() * sizeof(PreparedObject);
        for (const PreparedObject& o : page.objects) {
            // Shared texts (static captions on every page) are counted for each
            // holder: an upper bound.
            if (!o.text.isEmpty())
                bytes += sizeof(char16_t) * static_cast<size_t>(o.text.capacity()) + 16;
        }
    }
    bytes += styles().capacity() * sizeof(Style);
    for (const QImage& image : images())
        bytes += static_cast<size_t>(image.sizeInBytes());
    return bytes;
}

} // namespace rpt
