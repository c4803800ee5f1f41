#pragma once

#include "rtl/Exceptions.h"

#include <QMutex>
#include <QString>

#include <memory>
#include <vector>

// The read-error collection: the paths the scan had to leave out of the listing or
// could not read completely, each with its reason: the German message of its error
// kind, or the system's text of an error number that no kind names.

/// One collected path with its reason.
class TExceptionInfo {
public:
    TExceptionInfo(QString AName, QString AExceptionMsg);

    /// The path as the scan passed it; never translated.
    [[nodiscard]] const QString& Name() const { return FName; }
    /// The message in the current user-interface language, translated when read
    /// (the system's text of an error number stays as the system gave it).
    [[nodiscard]] QString ExceptionMsg() const;
    /// The message as stored: the German text, the translation table's key, or the
    /// system's text.
    [[nodiscard]] const QString& GermanMsg() const { return FExceptionMsg; }

private:
    QString FName;
    QString FExceptionMsg;
};

/// Collects read errors in the order they happen. Entries of several scans add up
/// until the read-error list clears them.
///
/// Threads: the scan thread appends; the user-interface thread reads a snapshot
/// and clears. Every access takes the collector's lock, although the scheduler
/// never lets a scan overlap the reading of the list.
class TIOReader {
public:
    TIOReader() = default;
    TIOReader(const TIOReader&) = delete;
    TIOReader& operator=(const TIOReader&) = delete;

    /// Runs the folder-existence test of the path. True when the test completed,
    /// whatever it answered; false, with the path recorded, when it raised.
    bool IsValidFolderPathParam(const QString& APath);
    /// The same with the file-existence test.
    bool IsValidFilePathParam(const QString& APath);

    /// Records a path with the message of an error's kind.
    void Add(const QString& APath, TErrorKind AKind);
    /// Records a path with its reason: a German message (the translation table's
    /// key) or the system's text of an error number.
    void Add(const QString& APath, QString AReason);
    /// Records a path that a file-system call failed on with errno err, with the
    /// reason ErrnoMessage gives.
    void AddErrno(const QString& APath, int err, bool lookingForFolder);

    /// A copy of the entries, oldest first.
    [[nodiscard]] std::vector<TExceptionInfo> List() const;
    [[nodiscard]] bool IsEmpty() const;
    /// Empties the list (the read-error list does this when the user confirms).
    void Clear();

private:
    template <typename TTest> bool RunGuarded(const QString& APath, TTest test);

    mutable QMutex FLock;
    std::vector<TExceptionInfo> FList;
};

/// The process-wide collector (see ProcessObjects).
[[nodiscard]] TIOReader& IOReader();
/// Registers the messages of the error kinds, then creates the collector.
void InitIOInfo();
void FinalizeIOInfo();
