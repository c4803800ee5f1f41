#include "platform/report/ExportCsv.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ReportMeasure.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace rpt {

namespace {

// Tops closer than this belong to one row of boxes.
constexpr double TopTolerance = 0.01;

struct Record {
    int32_t rowId;
    double top;
    std::vector<const PreparedObject*> boxes;
};

/// Hands the records of one page to `onRecord` in print order: text boxes grouped by
/// band instance and top, each group ordered by x. The page's objects are sorted
/// by top, so the records come out in order of their first box.
template <class OnRecord> void forEachRecord(const PreparedPage& page, OnRecord onRecord)
{
    std::vector<Record> records;
    QHash<QPair<int32_t, qint64>, size_t> index;
    const auto flush = [&] {
        for (Record& r : records) {
            std::stable_sort(r.boxes.begin(), r.boxes.end(),
                             [](const PreparedObject* a, const PreparedObject* b) { return a->x < b->x; });
            onRecord(r);
        }
        records.clear();
        index.clear();
    };
    // With the objects sorted by top, a record whose top lies above the box at hand
    // takes no more boxes: the records of the tops done so far are written and
    // let go, so they stay few however many rows an endless page holds.
    const bool sortedByTop =
        std::is_sorted(page.objects.begin(), page.objects.end(),
                       [](const PreparedObject& a, const PreparedObject& b) { return a.y < b.y; });
    qint64 indexedTop = 0;
    for (const PreparedObject& o : page.objects) {
        if (o.kind != ObjectKind::Text)
            continue;
        const qint64 top = qint64(std::llround(o.y / TopTolerance));
        if (sortedByTop && top != indexedTop) {
            flush();
            indexedTop = top;
        }
        const QPair<int32_t, qint64> key(o.rowId, top);
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            it = index.insert(key, records.size());
            records.push_back({o.rowId, o.y, {}});
        }
        records[it.value()].boxes.push_back(&o);
    }
    flush();
}

class CsvWriter {
public:
    CsvWriter(const CsvExportOptions& options, QIODevice& device)
        : FOut(device), FSeparator(options.separator.isEmpty() ? QStringLiteral(",") : options.separator),
          FForced(options.forcedQuotes)
    {
    }

    void write(const PreparedReport& report)
    {
        FOut << "\xEF\xBB\xBF";
        for (size_t p = 0; p < report.pages.size(); ++p) {
            forEachRecord(report.pages[p], [this](const Record& record) { writeRecord(record); });
            exportProgress(qint64(p + 1), qint64(report.pages.size()));
        }
        FOut.flush();
    }

private:
    void writeRecord(const Record& record)
    {
        // The title's lines become records of their own, so its "# " lines read as
        // comment lines; any other text keeps its line breaks inside one field.
        if (record.boxes.size() == 1 && record.boxes.front()->band == BandKind::Title) {
            const QStringList lines = splitLines(record.boxes.front()->text);
            if (lines.size() > 1) {
                for (const QString& line : lines)
                    writeFields({&line, 1});
                return;
            }
        }
        std::vector<QString> fields;
        fields.reserve(record.boxes.size());
        for (const PreparedObject* box : record.boxes)
            fields.push_back(box->text);
        writeFields(fields);
    }

    void writeFields(std::span<const QString> fields)
    {
        bool first = true;
        for (const QString& field : fields) {
            if (!first)
                FOut << FSeparator;
            first = false;
            writeField(field);
        }
        FOut << "\r\n";
    }

    void writeField(const QString& text)
    {
        const QString field = validUnicode(text);
        const bool quote = FForced || field.contains(FSeparator) || field.contains(u'"') ||
                           field.contains(u'\r') || field.contains(u'\n');
        if (!quote) {
            FOut << field;
            return;
        }
        FOut << '"';
        if (field.contains(u'"')) {
            QString doubled = field;
            doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            FOut << doubled;
        } else {
            FOut << field;
        }
        FOut << '"';
    }

    ExportStream FOut;
    QString FSeparator;
    bool FForced;
};

} // namespace

void writeCsv(const PreparedReport& report, const CsvExportOptions& options, QIODevice& device)
{
    CsvWriter(options, device).write(report);
}

bool exportCsv(const PreparedReport& report, const CsvExportOptions& options, const QByteArray& path,
               QString* errorText)
{
    return writeExportFile(
        path, [&](QIODevice& device) { writeCsv(report, options, device); }, errorText);
}

} // namespace rpt
