#pragma once

#include <QString>

/// Whether the drive that holds the path uses NTFS, so that its paths need the
/// extended-length prefix to pass 260 characters. Linux paths have no such limit
/// and never carry the prefix, whatever the file system: always false.
[[nodiscard]] bool IsNtfsDrive(const QString& path);
