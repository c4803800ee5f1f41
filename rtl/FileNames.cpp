#include "rtl/FileNames.h"

namespace {

constexpr char16_t EscapeBase = 0xDC00;
constexpr char16_t FirstEscape = 0xDC80;
constexpr char16_t LastEscape = 0xDCFF;
constexpr char16_t Replacement = 0xFFFD;

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at p (1 to 4) and its code point, or 0 when
// the bytes there are not valid UTF-8: overlong forms, surrogates, code points
// above U+10FFFF and cut-off sequences are all invalid (RFC 3629).
int DecodeOne(const unsigned char* p, const unsigned char* end, char32_t& cp)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    const auto left = end - p;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left < 2 || !IsContinuation(p[1]))
            return 0;
        cp = char32_t(b0 & 0x1F) << 6 | (p[1] & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2]))
            return 0;
        // E0 needs A0..BF (no overlong form), ED needs 80..9F (no surrogates).
        if ((b0 == 0xE0 && p[1] < 0xA0) || (b0 == 0xED && p[1] > 0x9F))
            return 0;
        cp = char32_t(b0 & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4 || !IsContinuation(p[1]) || !IsContinuation(p[2]) || !IsContinuation(p[3]))
            return 0;
        // F0 needs 90..BF (no overlong form), F4 needs 80..8F (at most U+10FFFF).
        if ((b0 == 0xF0 && p[1] < 0x90) || (b0 == 0xF4 && p[1] > 0x8F))
            return 0;
        cp = char32_t(b0 & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 |
             (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

void AppendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

QString DecodeFileName(QByteArrayView bytes)
{
    QString out;
    AppendDecodedFileName(out, bytes);
    return out;
}

void AppendDecodedFileName(QString& out, QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    out.reserve(out.size() + bytes.size());
    while (p < end) {
        // Plain ASCII, by far the most common case.
        if (*p < 0x80) {
            out.append(QChar(char16_t(*p++)));
            continue;
        }
        char32_t cp = 0;
        const int n = DecodeOne(p, end, cp);
        if (n == 0) {
            // Only this byte is escaped; decoding goes on with the next one, so a
            // valid sequence after a stray byte is still read as a character.
            out.append(QChar(char16_t(EscapeBase + *p)));
            ++p;
            continue;
        }
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            out.append(QChar(char16_t(0xD800 + (v >> 10))));
            out.append(QChar(char16_t(0xDC00 + (v & 0x3FF))));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        p += n;
    }
}

QByteArray EncodeFileName(const QString& name)
{
    QByteArray out;
    out.reserve(name.size() * 3 / 2 + 1);
    const char16_t* p = reinterpret_cast<const char16_t*>(name.utf16());
    const char16_t* end = p + name.size();
    while (p < end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            out.append(char(u));
        } else if (u >= FirstEscape && u <= LastEscape) {
            out.append(char(u - EscapeBase));
        } else if (u >= 0xD800 && u <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            const char32_t cp = 0x10000 + (char32_t(u - 0xD800) << 10) + (*p++ - 0xDC00);
            AppendUtf8(out, cp);
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, Replacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

namespace {

// True for an escaped byte at i: a low surrogate in the escape range that is not
// the second half of a surrogate pair.
bool IsEscapeAt(const QString& s, qsizetype i)
{
    const char16_t u = s.at(i).unicode();
    if (u < FirstEscape || u > LastEscape)
        return false;
    return i == 0 || !s.at(i - 1).isHighSurrogate();
}

} // namespace

bool HasEscapedBytes(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (IsEscapeAt(name, i))
            return true;
    }
    return false;
}

QString DisplayFileName(const QString& name)
{
    if (!HasEscapedBytes(name))
        return name;
    // Every unpaired surrogate becomes U+FFFD; escaped bytes are the only ones
    // DecodeFileName makes.
    QString out = name;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar(Replacement);
    }
    return out;
}
