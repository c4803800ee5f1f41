/*
 * Answers with a constant false for every path, never looking at the drive.
 */
#include "platform/shell/FileSystemType.h"

bool IsNtfsDrive(const QString& path)
{
    (void)path;
    return false;
}
