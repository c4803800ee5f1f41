#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

// Reads an .xls file back with olefile and xlrd (tests/platform/report/xls_read.py)
// and gives what they see as JSON.

namespace xlstest {

/// sample >= 0 lists only the cells of the first and last `sample` rows of a sheet.
inline QJsonObject readBack(const QString& path, int sample = -1)
{
    QStringList args{QStringLiteral(QM_SOURCE_DIR "/tests/platform/report/xls_read.py"), path};
    if (sample >= 0)
        args << QStringLiteral("--sample") << QString::number(sample);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    p.waitForFinished(600000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_FALSE(o.isEmpty());
    EXPECT_TRUE(o.value(QStringLiteral("oleIssues")).toArray().isEmpty());
    EXPECT_EQ(o.value(QStringLiteral("log")).toString(), QString());
    EXPECT_LE(o.value(QStringLiteral("maxRecordSize")).toInt(), 8224);
    EXPECT_TRUE(o.value(QStringLiteral("extSstOk")).toBool());
    return o;
}

inline QJsonObject sheet(const QJsonObject& book, int index)
{
    return book.value(QStringLiteral("sheets")).toArray().at(index).toObject();
}

/// The cell at row and column, or an empty object.
inline QJsonObject cell(const QJsonObject& sheet, int row, int col)
{
    for (const QJsonValue v : sheet.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject c = v.toObject();
        if (c.value(QStringLiteral("row")).toInt() == row && c.value(QStringLiteral("col")).toInt() == col)
            return c;
    }
    return {};
}

inline QString text(const QJsonObject& sheet, int row, int col)
{
    return cell(sheet, row, col).value(QStringLiteral("text")).toString();
}

/// The format of a cell: font, alignment, borders, fill.
inline QJsonObject format(const QJsonObject& book, const QJsonObject& cell)
{
    return book.value(QStringLiteral("xfs"))
        .toObject()
        .value(QString::number(cell.value(QStringLiteral("xf")).toInt()))
        .toObject();
}

/// xlrd's cell types.
enum CellType { Empty = 0, Text = 1, Blank = 6 };

} // namespace xlstest
