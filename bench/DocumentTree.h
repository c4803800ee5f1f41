#pragma once

// The generated tree the report benchmarks book (100 folders "Folder 1000" ... of
// 1,000 files "document-N.txt" each), and the scheduler ticks they share.
#include "engine/uActionHandler.h"
#include "engine/uSources.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace bench {

constexpr int FolderCount = 100;
constexpr int FilesPerFolder = 1'000;

/// Writes the tree under the root; with content, file N holds N % 64 bytes, else
/// every file is empty; AFolders folders of FilesPerFolder files. False when a
/// folder or file cannot be written.
inline bool MakeDocumentTree(const std::string& ARoot, bool AWithContent, int AFolders = FolderCount)
{
    for (int f = 0; f < AFolders; ++f) {
        const std::string folder = ARoot + "/Folder " + std::to_string(1000 + f);
        if (!QDir().mkpath(QString::fromStdString(folder)))
            return false;
        for (int i = 0; i < FilesPerFolder; ++i) {
            const std::string path = folder + "/document-" + std::to_string(i) + ".txt";
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                return false;
            const std::string content(AWithContent ? std::size_t(i % 64) : 0, 'x');
            const bool written = ::write(fd, content.data(), content.size()) == ssize_t(content.size());
            ::close(fd);
            if (!written)
                return false;
        }
    }
    return true;
}

/// Writes the tree (see MakeDocumentTree) as ADir/AName and gives its root; empty,
/// with a message on the error output, when it cannot be written.
[[nodiscard]] inline std::string WriteDocumentTree(const QTemporaryDir& ADir, bool AWithContent,
                                                   int AFolders = FolderCount, const char* AName = "tree")
{
    const std::string root = ADir.path().toStdString() + "/" + AName;
    if (ADir.isValid() && MakeDocumentTree(root, AWithContent, AFolders))
        return root;
    std::fprintf(stderr, "cannot write the tree in %s\n", ADir.path().toLocal8Bit().constData());
    return {};
}

/// Ticks the scheduler until the action has run since it was last planned.
inline void TickUntilDone(TActionState& AAction)
{
    for (int i = 0; i < 100'000 && (AAction.NeedsUpdate() || AAction.IsRunning()); ++i) {
        ActionHandler().DispatchTick();
        Planner().WaitForScan();
        QCoreApplication::sendPostedEvents();
    }
}

/// Books the tree and lets the scheduler scan and filter it.
inline void ScanAndFilter(const std::string& ARoot)
{
    Planner().BookAddItems({QString::fromStdString(ARoot)});
    TickUntilDone(ActionStates().AddItems());
    TickUntilDone(ActionStates().UpdateFilter());
}

} // namespace bench
