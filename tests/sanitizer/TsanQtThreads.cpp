// Built into the test programs of a ThreadSanitizer build only (QM_SANITIZE=thread).
//
// Qt's library is not instrumented, so the sanitizer misses two hand-overs that
// happen inside it, and reports races that cannot happen:
// - QWaitCondition::wait releases the caller's QMutex and takes it again inside
//   Qt. The sanitizer sees QMutex only through the annotations of its inline lock
//   and unlock, so it believes the waiting thread holds the mutex all along: it
//   reports a double lock when another thread takes it, and races on everything
//   that mutex guards.
// - QThread::wait learns that the thread has finished under a mutex locked inside
//   Qt, so nothing the thread did is ordered before what the waiter does next.
// The definitions below take the place of Qt's for the program's own calls and
// tell the sanitizer of these hand-overs: the mutex released before the wait and
// taken after it; a thread's end (when it emits finished, after its work) before
// the return of a wait that saw it finished. Calls from other Qt libraries reach
// them too and go straight to Qt's functions. Run with
// TSAN_OPTIONS=ignore_noninstrumented_modules=1 so that what Qt itself does after
// a thread's end (waking and freeing its own wait condition) is not checked.

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

namespace {

template <typename TFunction> TFunction QtFunction(const char* AName)
{
    return reinterpret_cast<TFunction>(dlsym(RTLD_NEXT, AName));
}

using TConditionWait = bool (*)(QWaitCondition*, QMutex*, QDeadlineTimer);
using TThreadStart = void (*)(QThread*, QThread::Priority);
using TThreadWait = bool (*)(QThread*, QDeadlineTimer);

const auto QtConditionWait = QtFunction<TConditionWait>("_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
const auto QtThreadStart = QtFunction<TThreadStart>("_ZN7QThread5startENS_8PriorityE");
const auto QtThreadWait = QtFunction<TThreadWait>("_ZN7QThread4waitE14QDeadlineTimer");

// Whether the code at that address belongs to the program itself.
bool InProgram(const void* AAddress)
{
    static const void* const programBase = [] {
        Dl_info self{};
        dladdr(reinterpret_cast<const void*>(&InProgram), &self);
        return self.dli_fbase;
    }();
    Dl_info info{};
    return dladdr(AAddress, &info) != 0 && info.dli_fbase == programBase;
}

} // namespace

bool QWaitCondition::wait(QMutex* lockedMutex, QDeadlineTimer deadline)
{
    if (!InProgram(__builtin_return_address(0)))
        return QtConditionWait(this, lockedMutex, deadline);
    __tsan_mutex_pre_unlock(lockedMutex, 0);
    __tsan_mutex_post_unlock(lockedMutex, 0);
    const bool woken = QtConditionWait(this, lockedMutex, deadline);
    __tsan_mutex_pre_lock(lockedMutex, 0);
    __tsan_mutex_post_lock(lockedMutex, 0, 0);
    return woken;
}

void QThread::start(Priority priority)
{
    if (InProgram(__builtin_return_address(0)))
        QObject::connect(
            this, &QThread::finished, this, [this] { __tsan_release(this); }, Qt::DirectConnection);
    QtThreadStart(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    const bool ended = QtThreadWait(this, deadline);
    if (ended && InProgram(__builtin_return_address(0)))
        __tsan_acquire(this);
    return ended;
}
