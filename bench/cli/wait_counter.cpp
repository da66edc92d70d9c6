// Preloaded into tessaroll-cli by the side-by-side benchmark (LD_PRELOAD): counts how often the
// program's threads waited, and when it ends writes the counts to the file TESSAROLL_WAIT_COUNTS
// names, one "name count" a line:
//   mutex_waits   locks of a mutex that another thread held (each a sleep on a futex, unless the
//                 holder let go in the meantime)
//   cond_waits    waits on a condition variable (each a sleep on a futex until it is signalled)
//   flock_blocks  blocking flock calls that found the lock taken, by another thread or process
// A lock is first tried without waiting: what succeeds at once costs no more than before; what does
// not is counted and then waited for as the program asked.
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <time.h>

#include <atomic>

namespace {

// Each count on a cache line of its own, so that counting adds no contention of its own.
struct alignas(64) Count {
    std::atomic<unsigned long> value{0};
    void add() { value.fetch_add(1, std::memory_order_relaxed); }
};

Count mutexWaits;
Count condWaits;
Count flockBlocks;

// The next definition of `name`, the C library's, looked up once; a benign race, since every lookup
// finds the same.
template <typename Function>
Function next(std::atomic<Function> &cache, const char *name)
{
    Function found = cache.load(std::memory_order_relaxed);
    if (!found) {
        found = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
        cache.store(found, std::memory_order_relaxed);
    }
    return found;
}

using MutexLock = int (*)(pthread_mutex_t *);
using CondWait = int (*)(pthread_cond_t *, pthread_mutex_t *);
using CondTimedWait = int (*)(pthread_cond_t *, pthread_mutex_t *, const struct timespec *);
using CondClockWait = int (*)(pthread_cond_t *, pthread_mutex_t *, clockid_t, const struct timespec *);
using Flock = int (*)(int, int);

std::atomic<MutexLock> realMutexLock{nullptr};
std::atomic<CondWait> realCondWait{nullptr};
std::atomic<CondTimedWait> realCondTimedWait{nullptr};
std::atomic<CondClockWait> realCondClockWait{nullptr};
std::atomic<Flock> realFlock{nullptr};

// Looked up while the program is still one thread, before it calls any of them.
__attribute__((constructor)) void lookUp()
{
    next(realMutexLock, "pthread_mutex_lock");
    next(realCondWait, "pthread_cond_wait");
    next(realCondTimedWait, "pthread_cond_timedwait");
    next(realCondClockWait, "pthread_cond_clockwait");
    next(realFlock, "flock");
}

__attribute__((destructor)) void writeCounts()
{
    const char *path = getenv("TESSAROLL_WAIT_COUNTS");
    if (!path)
        return;
    if (FILE *out = fopen(path, "w")) {
        fprintf(out, "mutex_waits %lu\ncond_waits %lu\nflock_blocks %lu\n", mutexWaits.value.load(),
                condWaits.value.load(), flockBlocks.value.load());
        fclose(out);
    }
}

} // namespace

extern "C" {

int pthread_mutex_lock(pthread_mutex_t *mutex)
{
    if (pthread_mutex_trylock(mutex) == 0)
        return 0;
    mutexWaits.add();
    return next(realMutexLock, "pthread_mutex_lock")(mutex);
}

int pthread_cond_wait(pthread_cond_t *condition, pthread_mutex_t *mutex)
{
    condWaits.add();
    return next(realCondWait, "pthread_cond_wait")(condition, mutex);
}

int pthread_cond_timedwait(pthread_cond_t *condition, pthread_mutex_t *mutex, const struct timespec *until)
{
    condWaits.add();
    return next(realCondTimedWait, "pthread_cond_timedwait")(condition, mutex, until);
}

int pthread_cond_clockwait(pthread_cond_t *condition, pthread_mutex_t *mutex, clockid_t clock,
                           const struct timespec *until)
{
    condWaits.add();
    return next(realCondClockWait, "pthread_cond_clockwait")(condition, mutex, clock, until);
}

int flock(int descriptor, int operation)
{
    const Flock real = next(realFlock, "flock");
    if ((operation & LOCK_NB) != 0 || (operation & (LOCK_SH | LOCK_EX)) == 0)
        return real(descriptor, operation);
    const int tried = real(descriptor, operation | LOCK_NB);
    if (tried == 0 || errno != EWOULDBLOCK)
        return tried;
    flockBlocks.add();
    return real(descriptor, operation);
}

} // extern "C"
