#include "platform/report/ExportFile.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rpt;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(ExportFileTest, ReplacesTheFileOnlyWhenEverythingWasWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    QString error = "stale";
    ASSERT_TRUE(writeExportFile(
        path,
        [](QIODevice& d) {
            ExportStream out(d);
            out << QString::fromUtf8("Größe ") << "ok" << '\n';
            out.flush();
        },
        &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(contents(path), "Gr\xC3\xB6\xC3\x9F"
                              "e ok\n");

    // A writer that fails half-way: the old file stays, no temporary file is left.
    EXPECT_FALSE(writeExportFile(
        path,
        [](QIODevice& d) {
            d.write("half");
            throw ExportError("disk full");
        },
        &error));
    EXPECT_EQ(error, QStringLiteral("disk full"));
    EXPECT_EQ(contents(path), "Gr\xC3\xB6\xC3\x9F"
                              "e ok\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});

    // A folder that does not exist.
    EXPECT_FALSE(writeExportFile(
        dir.filePath("missing/out.txt"), [](QIODevice&) {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ExportFileTest, NumbersUseAPointAndNoTrailingZeros)
{
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {13.5, 2, "13.5"}, {12.0, 2, "12"}, {0.333333, 3, "0.333"}, {-0.001, 2, "0"}, {1e6, 2, "1000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportNumber(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
}
