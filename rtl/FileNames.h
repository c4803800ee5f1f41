#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names as Linux stores them (bytes) and as the program holds them (QString).
//
// Linux names are bytes that need not be valid UTF-8. DecodeFileName keeps every
// one of them: valid UTF-8 becomes its characters, and each byte that is not part
// of valid UTF-8 becomes the lone surrogate U+DC80 + (byte - 0x80), so two names
// that differ only in such bytes stay two names. EncodeFileName gives the very
// same bytes back; every disk access goes through it. QFile::encodeName and
// decodeName are not lossless and must never see such a name.

/// The program's form of a name or path read from the disk.
[[nodiscard]] QString DecodeFileName(QByteArrayView bytes);
/// Appends DecodeFileName(bytes) to out, in the room out has when that suffices.
void AppendDecodedFileName(QString& out, QByteArrayView bytes);

/// The bytes of a name or path for the disk: the inverse of DecodeFileName. A lone
/// surrogate that DecodeFileName never produces is written as U+FFFD.
[[nodiscard]] QByteArray EncodeFileName(const QString& name);

/// True when the name holds a byte that was not valid UTF-8 on the disk.
[[nodiscard]] bool HasEscapedBytes(const QString& name);

/// The form of a name to show or to write into a text: each escaped byte becomes
/// U+FFFD, so the text is valid Unicode.
[[nodiscard]] QString DisplayFileName(const QString& name);
