#include "platform/report/CompoundFileWriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// olefile (strict) reads the stream back: its size and SHA-256.
QStringList oleReadBack(const QString& path)
{
    static const char* script = R"(
import hashlib, sys, olefile
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
issues = getattr(ole, "parsing_issues", [])
data = ole.openstream("Data").read()
print(ole.listdir(), ole.get_size("Data"), hashlib.sha256(data).hexdigest(), len(issues))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    p.waitForFinished(120000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
}

QByteArray randomBytes(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator gen(n);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(gen.generate() & 0xFF);
    return b;
}

QByteArray sha(const QByteArray& b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
}

// Sizes around the sector size, below the cutoff and past the 109 FAT sectors the
// header can list (one and several DIFAT sectors).
class CompoundFileSizes : public ::testing::TestWithParam<qsizetype> {};

TEST_P(CompoundFileSizes, StreamReadsBackWithPatchedBytes)
{
    const qsizetype size = GetParam();
    QByteArray content = randomBytes(size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.bin"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        rpt::CompoundFileWriter w(f, QStringLiteral("Data"));
        // Written in uneven pieces; then one early and one late patch.
        for (qsizetype at = 0; at < size; at += 70001)
            w.write(content.mid(at, 70001));
        if (size >= 16) {
            const QByteArray early("EARLY"), late("LATE");
            w.patch(3, early);
            w.patch(uint64_t(size - 4), late);
            content.replace(3, early.size(), early);
            content.replace(size - 4, late.size(), late);
        }
        w.finish();
    }
    const qsizetype streamSize = std::max<qsizetype>(size, 4096);
    content.append(QByteArray(streamSize - size, '\0')); // short streams are zero-padded to the cutoff
    const QStringList seen = oleReadBack(path);
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0], QStringLiteral("[['Data']]"));
    EXPECT_EQ(seen[1].toLongLong(), streamSize);
    EXPECT_EQ(seen[2].toLatin1(), sha(content));
    EXPECT_EQ(seen[3], QStringLiteral("0"));
    // Header, stream sectors, then directory and FAT tables: nothing in between.
    EXPECT_EQ(QFile(path).size() % 512, 0);
    EXPECT_LT(QFile(path).size(), 512 + streamSize + 512 + streamSize / 100 + 2048);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CompoundFileSizes,
                         ::testing::Values(0, 5000, 4096 * 3 + 1, 7'300'000, 17'000'000));

TEST(CompoundFileWriterTest, ReportsADeviceThatRefusesWrites)
{
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_THROW(rpt::CompoundFileWriter(buffer, QStringLiteral("Data")), rpt::FileWriteError);
}

} // namespace
