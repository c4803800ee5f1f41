/*
 * Checks that PdfJoiner refuses damaged or incomplete parts by throwing ExportError with a message
 * naming the fault, and still joins a whole part into a document that starts with "%PDF-1.4" and
 * ends with "%%EOF". Each part is a one-page document drawn in memory by QPdfWriter. The helpers
 * damage it by replacing the first regex match. Where the change alters the length, they also move
 * the later cross-reference offsets and startxref, so the only fault left is the one intended. The
 * parameterised suite pairs each damage with the number of page sizes passed to addPart and the
 * message fragment expected.
 */
#include "platform/report/pdf/PdfJoiner.h"

#include "platform/report/ExportFile.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace rpt;

namespace {

// A document of one page as the rendering library writes it.
QByteArray renderedPage(const QString& text)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the painter and the writer before the buffer is read, so the
        // finished document is in the buffer.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, text);
    }
    return buffer.data();
}

/// The part with the first match of `pattern` replaced by `replacement`, in which
/// "\\1" stands for the match's first group. When the pattern has a group and
/// `replacement` holds no "\\1", only the group is replaced.
QByteArray replaced(const QByteArray& part, const char* pattern, QByteArray replacement)
{
    // Latin-1 maps each byte to one character, so the match offsets are also byte offsets into the
    // part.
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(QString::fromLatin1(part));
    // A pattern that does not match fails the test but returns the part unchanged, so the
    // remaining checks still run.
    EXPECT_TRUE(match.hasMatch()) << pattern;
    if (!match.hasMatch())
        return part;
    // Example: "startxref\s+(\d+)" with "-900000000" has a group and no "\1", so only the digits
    // are replaced. A replacement that holds "\1" replaces the whole match, with "\1" filled from
    // group 1.
    const int group = match.lastCapturedIndex() > 0 && !replacement.contains("\\1") ? 1 : 0;
    replacement.replace("\\1", match.captured(1).toLatin1());
    return part.left(match.capturedStart(group)) + replacement + part.mid(match.capturedEnd(group));
}

/// As replaced(), with the offsets of the objects after the change, and that of
/// the cross-reference table, moved along, so the part is whole again but for
/// the change.
QByteArray edited(const QByteArray& part, const char* pattern, const QByteArray& replacement)
{
    QByteArray out = replaced(part, pattern, replacement);
    const qsizetype shift = out.size() - part.size();
    // Only objects that start after this point have moved; those before the change keep their
    // offsets.
    const qsizetype changed = QRegularExpression(pattern).match(QString::fromLatin1(part)).capturedStart();
    // The +1 skips the newline, so this is the offset of "xref" itself, which startxref must name.
    const qsizetype table = part.lastIndexOf("\nxref\n") + 1;
    const qsizetype end = part.indexOf("trailer", table);
    // Each entry is 20 bytes, after the head line of the table's one section.
    for (qsizetype entry = part.indexOf('\n', table + 5) + 1; entry + 20 <= end; entry += 20) {
        // Each entry holds a ten-digit offset, a space, a five-digit generation, a space, then 'n'
        // (in use) or 'f' (free) at byte 17. Free entries such as object 0 are left alone.
        // Example: an entry of 1200, after a change at 900 that grew by 3, becomes 0000001203.
        const qint64 offset = part.mid(entry, 10).toLongLong();
        if (part[entry + 17] == 'n' && offset > changed)
            out.replace(entry + shift, 10, QByteArray::number(offset + shift).rightJustified(10, '0'));
    }
    return replaced(out, "startxref\\s+(\\d+)", QByteArray::number(table + shift));
}

} // namespace

TEST(PdfJoinerTest, APartThatIsNoWholeDocumentIsAnErrorNotACrash)
{
    const QByteArray whole = renderedPage("Seite");
    const qsizetype xref = whole.lastIndexOf("startxref");
    ASSERT_GT(xref, 0);
    // The cases are an empty part, a truncated half, a startxref 100 bytes past the end, and a
    // startxref at byte 12, which falls inside the header rather than on a table.
    const QByteArray broken[] = {
        {},
        whole.left(whole.size() / 2),
        whole.left(xref) + "startxref\n" + QByteArray::number(whole.size() + 100) + "\n%%EOF\n",
        whole.left(xref) + "startxref\n12\n%%EOF\n",
    };
    for (const QByteArray& part : broken) {
        SCOPED_TRACE(part.size());
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        PdfJoiner joiner(out, {});
        EXPECT_THROW(joiner.addPart(part, {}), ExportError);
    }
    // The same undamaged page is accepted, so the refusals above come from the damage alone.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    PdfJoiner joiner(out, {});
    joiner.addPart(whole, {});
    joiner.finish();
    EXPECT_TRUE(out.data().startsWith("%PDF-1.4"));
    EXPECT_TRUE(out.data().endsWith("%%EOF\n"));
}

// A damaged part, as a part written by the rendering library and then damaged;
// each is refused at once, with what is wrong.
struct DamagedPart {
    const char* what;
    // Takes the rendered page and returns its damaged bytes.
    std::function<QByteArray(const QByteArray&)> damage;
    size_t sizes; ///< the pages drawn
    // Must occur somewhere in the error's text; the whole message is not compared.
    const char* message;

    friend void PrintTo(const DamagedPart& part, std::ostream* out) { *out << part.what; }
};

class PdfJoinerDamagedPart : public ::testing::TestWithParam<DamagedPart> {};

TEST_P(PdfJoinerDamagedPart, IsRefusedSayingWhatIsWrong)
{
    const QByteArray part = GetParam().damage(renderedPage("Seite"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    PdfJoiner joiner(out, {});
    try {
        // Passing more sizes than the part has pages is itself a damage: FewerPagesThanDrawn
        // leaves the bytes as they are and passes two sizes.
        joiner.addPart(part, std::vector<QSizeF>(GetParam().sizes, QSizeF(210, 297)));
        // Reached only if addPart returns. An exception other than ExportError escapes the test
        // body and fails the test.
        ADD_FAILURE() << "the part was accepted";
    } catch (const ExportError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// The first in-use entry of the part's cross-reference table is object 1's.
const char* const FirstEntry = "xref\\s+0 \\d+\\s+0{10} 65535 f\\s+(\\d{10})";

INSTANTIATE_TEST_SUITE_P(
    Parts, PdfJoinerDamagedPart,
    ::testing::Values(
        DamagedPart{"TableBeforeTheStart",
                    [](const QByteArray& p) { return replaced(p, "startxref\\s+(\\d+)", "-900000000"); }, 1,
                    "its cross-reference table lies outside it"},
        DamagedPart{"TablePastTheEnd",
                    [](const QByteArray& p) {
                        // This points 10 bytes beyond the last byte of the part.
                        return replaced(p, "startxref\\s+(\\d+)", QByteArray::number(p.size() + 10));
                    },
                    1, "its cross-reference table lies outside it"},
        DamagedPart{"ObjectBeforeTheStart",
                    [](const QByteArray& p) { return replaced(p, FirstEntry, "-900000000"); }, 1,
                    "object 1 lies outside it"},
        DamagedPart{"ObjectAtTheEnd",
                    [](const QByteArray& p) {
                        // An offset equal to the size is the first byte past the end. It is padded
                        // to ten digits so the entry keeps its 20 bytes.
                        return replaced(p, FirstEntry, QByteArray::number(p.size()).rightJustified(10, '0'));
                    },
                    1, "object 1 lies outside it"},
        DamagedPart{"TableCountsMoreEntriesThanItHolds",
                    [](const QByteArray& p) { return replaced(p, "xref\\s+0 (\\d+)", "400000000"); }, 1,
                    "its cross-reference table counts 400000000 entries"},
        DamagedPart{"FewerPagesThanDrawn", [](const QByteArray& p) { return p; }, 2,
                    "it holds fewer pages (1) than were drawn (2)"},
        DamagedPart{
            "StreamPastTheEnd",
            [](const QByteArray& p) { return edited(p, "/Length \\d+ 0 R", "/Length 9223372036854775807"); },
            1, "runs past the end"},
        DamagedPart{"StreamLengthOfItself",
                    [](const QByteArray& p) {
                        // Turns the stream's /Length reference into a reference to its own object
                        // number, for example 5 0 obj with /Length 5 0 R.
                        return edited(p, "(\\d+) 0 obj\\s*<<\\s*/Length \\d+ 0 R",
                                      "\\1 0 obj\n<<\n/Length \\1 0 R");
                    },
                    1, "depends on itself"},
        DamagedPart{"PageTreeInItself",
                    [](const QByteArray& p) {
                        // Replaces the page-tree node's /Kids with a single reference to the node
                        // itself.
                        return edited(p, "(\\d+) 0 obj\\s*<<\\s*/Type /Pages\\s*/Kids\\s*\\[[^\\]]*\\]",
                                      "\\1 0 obj\n<<\n/Type /Pages\n/Kids [\\1 0 R]");
                    },
                    1, "its page tree holds object"},
        DamagedPart{
            "PageTwice",
            [](const QByteArray& p) { return edited(p, "/Kids\\s*\\[\\s*(\\d+ 0 R)", "/Kids [\\1 \\1"); }, 1,
            "its page tree holds object"},
        DamagedPart{"ValuesNestedDeep",
                    [](const QByteArray& p) {
                        // A million nested empty arrays are inserted before /Kids. Because edited
                        // moves the later offsets, nesting is the only fault left.
                        return edited(p, "/Kids",
                                      "/Deep " + QByteArray(1'000'000, '[') + QByteArray(1'000'000, ']') +
                                          " /Kids");
                    },
                    1, "nest deeper than"}),
    [](const ::testing::TestParamInfo<DamagedPart>& info) { return std::string(info.param.what); });
