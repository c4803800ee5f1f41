#pragma once

#include <QString>
#include <QStringList>

// Folder selection list files (*.fsl): one line per selection entry ("path/*"),
// each line the path's bytes as the file system holds them (so no name is
// changed, whatever its encoding), lines ending with CR LF, no byte-order mark.
// Both routines raise EQmError naming the file when it cannot be read or written.

/// The entries of the file, in order: each line decoded losslessly as file-system
/// bytes, or as UTF-8 or UTF-16 when the file starts with that byte-order mark.
/// Lines end with CR LF, LF or CR; empty lines are skipped. Only a regular file
/// is opened (a link to one is followed): a FIFO would block, a folder cannot be
/// read.
[[nodiscard]] QStringList ReadFolderSelectionList(const QString& AFileName);

/// Writes every entry that ends with "*" as one line, replacing the file only when
/// all was written (an old file stays as it was otherwise). An entry holding a
/// line break cannot be a line: it is left out, and the left-out entries are
/// returned so that the caller can say so.
[[nodiscard]] QStringList WriteFolderSelectionList(const QString& AFileName, const QStringList& AEntries);
