/*
 * Tests that PdfJoiner rejects parts that are not complete PDF documents by throwing ExportError
 * instead of crashing. The test builds one real single-page document with QPdfWriter and cuts or
 * corrupts it. A joiner fed the intact document and then finished must still write a full PDF
 * file.
 */
#include "platform/report/PdfJoiner.h"

#include "platform/report/ExportFile.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

using namespace rpt;

namespace {

// A document of one page as the rendering library writes it.
QByteArray renderedPage(const QString& text)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in an inner scope so that both are destroyed, which ends the
        // document, before the buffer is read.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, text);
    }
    return buffer.data();
}

} // namespace

TEST(PdfJoinerTest, APartThatIsNoWholeDocumentIsAnErrorNotACrash)
{
    const QByteArray whole = renderedPage("Seite");
    const qsizetype xref = whole.lastIndexOf("startxref");
    ASSERT_GT(xref, 0);
    // The cases are: empty input, a document cut in half, a startxref offset past the end of the
    // data, and a startxref offset that points into the header instead of at a cross-reference
    // table.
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
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    PdfJoiner joiner(out, {});
    joiner.addPart(whole, {});
    joiner.finish();
    EXPECT_TRUE(out.data().startsWith("%PDF-1.4"));
    EXPECT_TRUE(out.data().endsWith("%%EOF\n"));
}
