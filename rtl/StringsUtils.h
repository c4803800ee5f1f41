#pragma once

#include "rtl/DateTime.h"

#include <QChar>
#include <QString>

// Case changes that know the German umlauts, cutting texts, Base64 and the
// date-time text of a listing. Positions and counts are in UTF-16 code units.

/// "a"-"z", "ä", "ö", "ü" in upper case; every other character ("ß", accented
/// letters) unchanged.
[[nodiscard]] QString UpperCaseUmlauts(const QString& S);
/// "A"-"Z", "Ä", "Ö", "Ü" in lower case; every other character unchanged.
[[nodiscard]] QString LowerCaseUmlauts(const QString& S);
/// The first character in upper (lower) case by the same rule.
[[nodiscard]] QString FirstToUpper(const QString& S);
[[nodiscard]] QString FirstToLower(const QString& S);

/// Without the first n characters; empty when n is at least the length;
/// unchanged when n is 0 or less.
[[nodiscard]] QString DeleteFirstChars(const QString& S, qsizetype n);
/// Without the last n characters; empty when n equals the length; unchanged when
/// n is 0 or less or greater than the length.
[[nodiscard]] QString DeleteLastChars(const QString& S, qsizetype n);
/// S without as many leading characters as A has.
[[nodiscard]] QString DeleteLengthOf(const QString& A, const QString& S);
/// From the first (with `FromLast`: the last) C to the end, C included; the whole
/// text when C does not occur.
[[nodiscard]] QString CopyFromChar(QChar C, const QString& S, bool FromLast);
/// `CopyFromChar` without its first character: the part after that C.
[[nodiscard]] QString CopyAfterChar(QChar C, const QString& S, bool FromLast);
/// From the start up to and including the last C; the whole text without a C.
[[nodiscard]] QString CopyUpToLastChar(QChar C, const QString& S);
/// The part before the last C; the whole text without a C.
[[nodiscard]] QString CopyBeforeLastChar(QChar C, const QString& S);

/// The text's bytes in standard Base64 with "=" padding, one line. The bytes are
/// those of the file-name codec (FileNames.h): UTF-8, and a byte of a file name
/// that was not valid UTF-8 as that very byte, so a path stored this way keeps
/// every byte.
[[nodiscard]] QString EncodeBase64(const QString& S);
/// The text of Base64-coded bytes, read by the file-name codec: valid UTF-8 as its
/// characters, any other byte as that byte escaped, as a name read from the disk
/// holds it. Characters outside the Base64 alphabet are skipped.
[[nodiscard]] QString DecodeBase64(const QString& S);

/// A listing's date-time text: the short date, a blank and the long time of the
/// format settings; the empty text for the missing date.
[[nodiscard]] QString DateTimeToText(TDateTime Value);
