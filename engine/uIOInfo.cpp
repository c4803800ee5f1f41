/*
 * Records the paths a scan could not handle, each with a reason, in one list shared between
 * threads behind a single mutex. Existence tests run through a guard that turns a raised exception
 * into an entry. Error kinds and errno values are turned into text before they reach the one Add
 * that stores. InitIOInfo must run before IOReader is used, since the accessor only asserts that
 * the collector exists.
 */
#include "engine/uIOInfo.h"

#include "rtl/IOUtils.h"
#include "rtl/Translation.h"

#include <cassert>
#include <exception>

TExceptionInfo::TExceptionInfo(QString AName, QString AExceptionMsg)
    : FName(std::move(AName)), FExceptionMsg(std::move(AExceptionMsg))
{
}

QString TExceptionInfo::ExceptionMsg() const
{
    return Translate(FExceptionMsg);
}

// The test's own answer is discarded; only whether it raised matters. An EQmError keeps its own
// message, and any other std::exception is recorded with the unknown kind's message. Exceptions
// not derived from std::exception are not caught here.
template <typename TTest> bool TIOReader::RunGuarded(const QString& APath, TTest test)
{
    try {
        (void)test(APath);
        return true;
    } catch (const EQmError& e) {
        Add(APath, e.Message());
    } catch (const std::exception&) {
        Add(APath, ekUnknown);
    }
    return false;
}

bool TIOReader::IsValidFolderPathParam(const QString& APath)
{
    return RunGuarded(APath, &FolderExists);
}

bool TIOReader::IsValidFilePathParam(const QString& APath)
{
    return RunGuarded(APath, &FileExists);
}

void TIOReader::Add(const QString& APath, TErrorKind AKind)
{
    Add(APath, ErrorKindMessage(AKind));
}

void TIOReader::Add(const QString& APath, QString AReason)
{
    // The entry is built before the lock is taken, so only the append runs under it.
    TExceptionInfo info(APath, std::move(AReason));
    QMutexLocker lock(&FLock);
    FList.push_back(std::move(info));
}

void TIOReader::AddErrno(const QString& APath, int err, bool lookingForFolder)
{
    Add(APath, ErrnoMessage(err, lookingForFolder));
}

std::vector<TExceptionInfo> TIOReader::List() const
{
    QMutexLocker lock(&FLock);
    return FList;
}

bool TIOReader::IsEmpty() const
{
    QMutexLocker lock(&FLock);
    return FList.empty();
}

void TIOReader::Clear()
{
    QMutexLocker lock(&FLock);
    FList.clear();
}

namespace {
std::unique_ptr<TIOReader> gIOReader;
}

TIOReader& IOReader()
{
    assert(gIOReader);
    return *gIOReader;
}

void InitIOInfo()
{
    // The kinds' messages are made known to the language manager before any entry can be read
    // through ExceptionMsg.
    for (const TErrorKindText& t : ErrorKindTexts())
        LanguageManager().Add(QString::fromUtf8(t.Message));
    gIOReader = std::make_unique<TIOReader>();
}

void FinalizeIOInfo()
{
    gIOReader.reset();
}
