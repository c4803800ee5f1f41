#pragma once

#include <QTemporaryDir>

#include <memory>

namespace qmtest {

/// Points the process at a private temporary home before any Qt object exists:
/// XDG data and config folders, the offscreen platform. Tests never touch the
/// real user's files. As the program does, it lets a write past the file-size
/// limit fail instead of ending the process (IgnoreFileSizeSignal).
void PrepareProcessEnvironment();

/// The temporary folder that stands in for the user's home during the run.
[[nodiscard]] QString TestHome();

} // namespace qmtest
