/*
 * Keeps a text only as the hexadecimal form of its XOR-enciphered code units. Writing enciphers
 * and then encodes; reading decodes and then deciphers, so Crypt runs on both sides because XOR
 * undoes itself. TextLines and SetTextLines go through Text and SetText, and FLines only holds the
 * last split.
 */
#include "controls/KivEncText.h"

#include <QRegularExpression>

namespace {

// The two halves of the key; the key exists only while a text is enciphered or
// deciphered.
constexpr qint64 KeyPartA = 7305192846;
constexpr qint64 KeyPartB = 518270394;

QString Key()
{
    // The key is the decimal digits of both halves joined, built afresh on each call.
    return QString::number(KeyPartA) + QString::number(KeyPartB);
}

/// XOR of each UTF-16 code unit with the key's digits in turn: its own inverse.
QString Crypt(const QString& text)
{
    const QString key = Key();
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char16_t k = key.at(i % key.size()).unicode();
        // Each key digit is a character code below 256; multiplying by 0x0101 copies it into both
        // bytes, so the high byte of the unit changes too.
        result[i] = QChar(char16_t(result.at(i).unicode() ^ (k * 0x0101u)));
    }
    return result;
}

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

/// Four hexadecimal digits per code unit.
QString Encode(const QString& text)
{
    QString result;
    result.reserve(text.size() * 4);
    for (const QChar c : text)
        result += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return result;
}

/// The empty text for anything that Encode cannot have written.
QString Decode(const QString& hex)
{
    // A length of 6 is not a whole number of units, so it gives the empty text.
    if (hex.size() % 4 != 0)
        return {};
    QString result;
    result.reserve(hex.size() / 4);
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        int unit = 0;
        for (qsizetype j = i; j < i + 4; ++j) {
            const int digit = HexValue(hex.at(j));
            // One non-hex character, such as 'g', empties the whole result, not just its unit.
            if (digit < 0)
                return {};
            unit = unit * 16 + digit;
        }
        result += QChar(char16_t(unit));
    }
    return result;
}

bool IsBlankOrBreak(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

TKivEncText::TKivEncText(QObject* parent) : QObject(parent) {}

QString TKivEncText::Text() const
{
    return Crypt(Decode(FEncStr));
}

void TKivEncText::SetText(const QString& value)
{
    FEncStr = Encode(Crypt(value));
}

const QStringList& TKivEncText::TextLines()
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QString text = Text();
    FLines = text.isEmpty() ? QStringList() : text.split(lineBreak);
    // For "a\nb\n" the split gives "a", "b" and "", and the empty last entry is dropped.
    if (!FLines.isEmpty() && FLines.last().isEmpty())
        FLines.removeLast();
    return FLines;
}

void TKivEncText::SetTextLines(const QStringList& value)
{
    const QString text = value.join(u'\n');
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlankOrBreak(text.at(first)))
        ++first;
    while (last > first && IsBlankOrBreak(text.at(last - 1)))
        --last;
    // For the lines "", " x", "" the joined "\n x\n" is stored as "x"; blanks inside stay.
    SetText(text.mid(first, last - first));
}
