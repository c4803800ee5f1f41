#include "platform/report/PreparedReport.h"

#include <algorithm>
#include <stdexcept>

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

namespace {

bool placedBefore(const PreparedObject& a, const PreparedObject& b)
{
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

} // namespace

void PreparedPage::sortObjects()
{
    // Bands are placed down the page, so the objects come in runs (a band row each)
    // that are only out of order among themselves. The list is cut wherever nothing
    // before the cut sorts after anything behind it, and each piece is sorted on its
    // own: the same order as one stable sort of the whole list, in time that grows
    // with the objects rather than with the page's objects times their logarithm.
    const size_t n = objects.size();
    if (std::is_sorted(objects.begin(), objects.end(), placedBefore)) {
        // nothing to do
    } else {
        // lowestFrom[i]: the object that sorts first among objects[i..n).
        std::vector<uint32_t> lowestFrom(n);
        lowestFrom[n - 1] = uint32_t(n - 1);
        for (size_t i = n - 1; i-- > 0;)
            lowestFrom[i] =
                placedBefore(objects[i], objects[lowestFrom[i + 1]]) ? uint32_t(i) : lowestFrom[i + 1];
        size_t start = 0;
        size_t highest = 0; // the object that sorts last among objects[start..i]
        for (size_t i = 0; i < n; ++i) {
            if (placedBefore(objects[highest], objects[i]) || i == start)
                highest = i;
            if (i + 1 == n || !placedBefore(objects[lowestFrom[i + 1]], objects[highest])) {
                std::stable_sort(objects.begin() + ptrdiff_t(start), objects.begin() + ptrdiff_t(i + 1),
                                 placedBefore);
                start = i + 1;
            }
        }
    }
    maxObjectHeight = 0;
    for (const PreparedObject& o : objects)
        maxObjectHeight = std::max(maxObjectHeight, double(o.height));
}

uint32_t StylePool::intern(const Style& style)
{
    auto it = FIndex.constFind(style);
    if (it != FIndex.constEnd())
        return it.value();
    const auto index = static_cast<uint32_t>(FStyles.size());
    // An object keeps its style's index in 24 bits.
    if (index >= (1u << 24))
        throw std::length_error("a report holds too many looks");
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
