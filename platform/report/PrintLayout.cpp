#include "platform/report/PrintLayout.h"

#include <algorithm>

namespace rpt {

namespace {

constexpr double Tolerance = 1e-6;

// Tops of bands at which a page can be cut: no object of an earlier band reaches
// below them. Sorted ascending.
std::vector<double> cutPoints(const PreparedPage& page)
{
    struct Extent {
        double top, bottom;
    };
    // Objects come sorted by top, so the objects of one band follow each other.
    std::vector<Extent> rows;
    int lastId = -1;
    for (const PreparedObject& o : page.objects) {
        if (!rows.empty() && lastId == o.rowId) {
            rows.back().top = std::min(rows.back().top, o.y);
            rows.back().bottom = std::max(rows.back().bottom, o.bottom());
            continue;
        }
        lastId = o.rowId;
        rows.push_back({o.y, o.bottom()});
    }
    std::sort(rows.begin(), rows.end(), [](const Extent& a, const Extent& b) { return a.top < b.top; });
    std::vector<double> cuts;
    double reached = 0;
    for (const Extent& r : rows) {
        if (reached <= r.top + Tolerance)
            cuts.push_back(r.top);
        reached = std::max(reached, r.bottom);
    }
    return cuts;
}

} // namespace

std::vector<PrintSheet> printSheets(const PreparedReport& report)
{
    std::vector<PrintSheet> sheets;
    const PreparedPageSetup& setup = report.pageSetup;
    for (int p = 0; p < static_cast<int>(report.pages.size()); ++p) {
        const PreparedPage& page = report.pages[p];
        const double sheetHeight = mmToPx(setup.heightMm);
        if (!setup.endlessHeight || page.height <= sheetHeight + Tolerance) {
            sheets.push_back(
                {p, 0, page.height, 0, page.width, setup.endlessHeight ? sheetHeight : page.height});
            continue;
        }
        const double topMargin = mmToPx(setup.topMm);
        const double bottomMargin = mmToPx(setup.bottomMm);
        const double contentEnd = page.height - bottomMargin;
        const std::vector<double> cuts = cutPoints(page);
        double start = 0;
        bool first = true;
        while (start < contentEnd - Tolerance) {
            const double room = sheetHeight - bottomMargin - (first ? 0 : topMargin);
            const double limit = start + std::max(room, 1.0);
            double end = contentEnd;
            if (limit < contentEnd - Tolerance) {
                // The last band top within reach that lies below the strip's start.
                auto it = std::upper_bound(cuts.begin(), cuts.end(), limit + Tolerance);
                end = limit;
                if (it != cuts.begin() && *(it - 1) > start + Tolerance)
                    end = *(it - 1);
            }
            const double shift = first ? 0 : topMargin - start;
            sheets.push_back({p, start, end, shift, page.width, sheetHeight});
            start = end;
            first = false;
        }
        // The footer and bottom margin belong to the last sheet's strip.
        sheets.back().bottom = page.height;
    }
    return sheets;
}

} // namespace rpt
