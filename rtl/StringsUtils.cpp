/*
 * Text helpers: case changes that know the umlauts through two parallel tables, cutting helpers
 * built on indexOf, lastIndexOf, mid and left, Base64 over the file-name codec's bytes, and the
 * date-time text of a listing. Case mapping works one UTF-16 unit at a time without locale rules,
 * so a text never changes length.
 */
#include "rtl/StringsUtils.h"

#include "rtl/FileNames.h"
#include "rtl/FormatSettings.h"

#include <QByteArray>

#include <algorithm>

namespace {

// The arrays pair by index, and ToUpper and ToLower rely on that order.
constexpr char16_t LowerUmlauts[] = {u'\u00E4', u'\u00F6', u'\u00FC'}; // ä ö ü
constexpr char16_t UpperUmlauts[] = {u'\u00C4', u'\u00D6', u'\u00DC'}; // Ä Ö Ü

QChar ToUpper(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII letters are shifted by a fixed offset; no locale is consulted.
    if (u >= u'a' && u <= u'z')
        return QChar(char16_t(u - u'a' + u'A'));
    for (std::size_t i = 0; i < std::size(LowerUmlauts); ++i)
        if (u == LowerUmlauts[i])
            return QChar(UpperUmlauts[i]);
    return c;
}

QChar ToLower(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return QChar(char16_t(u - u'A' + u'a'));
    for (std::size_t i = 0; i < std::size(UpperUmlauts); ++i)
        if (u == UpperUmlauts[i])
            return QChar(LowerUmlauts[i]);
    return c;
}

} // namespace

QString UpperCaseUmlauts(const QString& S)
{
    QString result = S;
    // Characters are mapped one by one, so "ß" stays as it is and the length is kept.
    std::transform(result.begin(), result.end(), result.begin(), ToUpper);
    return result;
}

QString LowerCaseUmlauts(const QString& S)
{
    QString result = S;
    std::transform(result.begin(), result.end(), result.begin(), ToLower);
    return result;
}

QString FirstToUpper(const QString& S)
{
    QString result = S;
    // The empty check protects the access to the first character.
    if (!result.isEmpty())
        result[0] = ToUpper(result[0]);
    return result;
}

QString FirstToLower(const QString& S)
{
    QString result = S;
    if (!result.isEmpty())
        result[0] = ToLower(result[0]);
    return result;
}

QString DeleteFirstChars(const QString& S, qsizetype n)
{
    if (n <= 0)
        return S;
    return n >= S.size() ? QString() : S.mid(n);
}

QString DeleteLastChars(const QString& S, qsizetype n)
{
    // Beyond the length, the text is returned unchanged: DeleteLastChars("abc", 4) gives "abc",
    // while DeleteFirstChars("abc", 4) gives empty.
    if (n <= 0 || n > S.size())
        return S;
    return S.left(S.size() - n);
}

QString DeleteLengthOf(const QString& A, const QString& S)
{
    // Only A's length is used; its characters are never compared with S.
    return DeleteFirstChars(S, A.size());
}

QString CopyFromChar(QChar C, const QString& S, bool FromLast)
{
    const qsizetype at = FromLast ? S.lastIndexOf(C) : S.indexOf(C);
    return at < 0 ? S : S.mid(at);
}

QString CopyAfterChar(QChar C, const QString& S, bool FromLast)
{
    // When C is absent the whole text comes back and its first character is dropped: 'x' in "abc"
    // gives "bc".
    return CopyFromChar(C, S, FromLast).mid(1);
}

QString CopyUpToLastChar(QChar C, const QString& S)
{
    const qsizetype at = S.lastIndexOf(C);
    // '/' in "a/b/c" gives "a/b/" here and "a/b" in CopyBeforeLastChar.
    return at < 0 ? S : S.left(at + 1);
}

QString CopyBeforeLastChar(QChar C, const QString& S)
{
    const qsizetype at = S.lastIndexOf(C);
    return at < 0 ? S : S.left(at);
}

QString EncodeBase64(const QString& S)
{
    // Encodes the codec's bytes rather than UTF-16, so escaped bytes from file names come back
    // through DecodeBase64.
    return QString::fromLatin1(EncodeFileName(S).toBase64());
}

QString DecodeBase64(const QString& S)
{
    return DecodeFileName(QByteArray::fromBase64(S.toLatin1()));
}

QString DateTimeToText(TDateTime Value)
{
    return FormatDateTime(QStringLiteral("ddddd tt"), Value);
}
