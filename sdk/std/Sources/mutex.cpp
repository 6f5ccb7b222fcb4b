/*
 * Wraps a recursive pthread mutex: a thread that holds it may lock it again, and must unlock it
 * once for each lock. Failures during construction throw, while errors from the later calls go to
 * KSTD_ASSERT.
 */
#include "kstd/mutex.h"

#include <stdexcept>

#include "kstd/assert.h"

namespace kstd {

mutex::mutex()
{
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        throw std::runtime_error("mutex attributes initialization failed");
    if (pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) != 0) {
        pthread_mutexattr_destroy(&attributes);
        throw std::runtime_error("mutex attributes settype failed");
    }
    const int err = pthread_mutex_init(&mutex_, &attributes);
    // The initialised mutex no longer depends on the attributes, so they are destroyed before the
    // result is checked, which covers both outcomes.
    pthread_mutexattr_destroy(&attributes);
    if (err != 0)
        throw std::runtime_error("mutex initialization failed");
}

mutex::~mutex()
{
    const int err = pthread_mutex_destroy(&mutex_);
    KSTD_ASSERT(0 == err);
}

void mutex::lock()
{
    const int err = pthread_mutex_lock(&mutex_);
    KSTD_ASSERT(0 == err);
}

void mutex::unlock()
{
    const int err = pthread_mutex_unlock(&mutex_);
    KSTD_ASSERT(0 == err);
}

mutex& sCmpMutex()
{
    // Made on first use, so comparisons from other static initialisers find it ready.
    static mutex instance;
    return instance;
}

} // namespace kstd
