#pragma once

#include "platform/report/CompoundFileWriter.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>

// The record layer of the binary spreadsheet writer (XlsWriter): record ids, the
// format's limits and fixed indices, record data in little-endian bytes, and the
// records written into the workbook stream. Used by the writer's parts only.

namespace rpt::xls {

/// The most data bytes one record holds; longer data goes on in CONTINUE records.
inline constexpr qsizetype MaxRecordData = 8224;
/// The cell format of unstyled cells, after the 15 style formats.
inline constexpr uint16_t DefaultCellXf = 15;
inline constexpr int StyleXfCount = 15;
// Excel refuses more formats or fonts than these; further styles fall back to the
// default format.
inline constexpr int MaxXfCount = 4000;
inline constexpr int MaxFontCount = 500;
/// A cell keeps its shared text's index in 28 bits; the last value marks a blank
/// cell.
inline constexpr uint32_t NoString = 0x0FFFFFFF;
// The index of shared texts (EXTSST) has at most 1,024 buckets of at most 65,535
// texts each; the texts a workbook may hold stay within both limits.
inline constexpr size_t MaxExtSstBuckets = 1024;
inline constexpr uint32_t MaxStrings = uint32_t(std::min<size_t>(NoString, MaxExtSstBuckets * 0xFFFF));
inline constexpr uint16_t AutoColor = 0x7FFF;
inline constexpr uint16_t SystemForeground = 64;
inline constexpr uint16_t SystemBackground = 65;

enum RecordId : uint16_t {
    rBof = 0x0809,
    rCalcMode = 0x000D,
    rEof = 0x000A,
    rCodepage = 0x0042,
    rWindow1 = 0x003D,
    rFont = 0x0031,
    rXf = 0x00E0,
    rStyle = 0x0293,
    rPalette = 0x0092,
    rBoundSheet = 0x0085,
    rSst = 0x00FC,
    rContinue = 0x003C,
    rExtSst = 0x00FF,
    rLeftMargin = 0x0026,
    rRightMargin = 0x0027,
    rTopMargin = 0x0028,
    rBottomMargin = 0x0029,
    rSetup = 0x00A1,
    rColInfo = 0x007D,
    rDimensions = 0x0200,
    rRow = 0x0208,
    rLabelSst = 0x00FD,
    rBlank = 0x0201,
    rWindow2 = 0x023E,
    rMergedCells = 0x00E5,
};

/// Little-endian record data.
class Bytes {
public:
    Bytes& u8(unsigned v)
    {
        FData.append(char(v));
        return *this;
    }
    Bytes& u16(unsigned v)
    {
        char b[2];
        qToLittleEndian(uint16_t(v), b);
        FData.append(b, 2);
        return *this;
    }
    Bytes& u32(uint32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        FData.append(b, 4);
        return *this;
    }
    Bytes& f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        FData.append(b, 8);
        return *this;
    }
    /// Characters as one byte each when all fit, else as UTF-16; preceded by the
    /// flag byte that tells which.
    Bytes& chars(QStringView s, bool withFlag = true)
    {
        const bool wide = needsWide(s);
        if (withFlag)
            u8(wide ? 1 : 0);
        appendChars(s, wide);
        return *this;
    }
    /// A string with a one-byte length (font and sheet names).
    Bytes& shortString(QStringView s)
    {
        u8(unsigned(s.size()));
        return chars(s);
    }
    void appendChars(QStringView s, bool wide)
    {
        if (!wide) {
            for (QChar c : s)
                FData.append(char(c.unicode()));
            return;
        }
        for (QChar c : s)
            u16(c.unicode());
    }
    [[nodiscard]] static bool needsWide(QStringView s)
    {
        return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
    }
    [[nodiscard]] const QByteArray& data() const { return FData; }
    [[nodiscard]] qsizetype size() const { return FData.size(); }

private:
    QByteArray FData;
};

/// Writes records, each its id, its data's length and its data, into the
/// workbook stream.
class RecordWriter {
public:
    explicit RecordWriter(CompoundFileWriter& out) : FOut(out) {}
    void record(uint16_t id, const QByteArray& data)
    {
        Q_ASSERT(data.size() <= MaxRecordData);
        // On the stack: a sheet writes a record for every cell.
        char header[4];
        qToLittleEndian(id, header);
        qToLittleEndian(uint16_t(data.size()), header + 2);
        FOut.write(header, sizeof header);
        FOut.write(data);
    }
    void record(uint16_t id, const Bytes& data) { record(id, data.data()); }
    [[nodiscard]] uint64_t position() const { return FOut.position(); }
    void patch(uint64_t at, const QByteArray& bytes) { FOut.patch(at, bytes); }

private:
    CompoundFileWriter& FOut;
};

} // namespace rpt::xls
