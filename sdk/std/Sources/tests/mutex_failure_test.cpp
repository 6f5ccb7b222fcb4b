// The mutex's construction failures, with the threads library's calls wrapped at link time
// (-Wl,--wrap) so that one of them can be made to fail.
#include "kstd/mutex.h"

#include <cerrno>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {
// The call that is to fail next; with none, the wrappers pass everything on.
enum class failing { none, attr_init, attr_settype, mutex_init };
failing g_fail = failing::none;
int g_attr_destroyed = 0;

// Answers true once for the armed step and disarms it, so that later calls reach the real library.
// A step still armed after a test was never called.
bool take(failing which)
{
    if (g_fail != which)
        return false;
    g_fail = failing::none;
    return true;
}
} // namespace

extern "C" {
// With --wrap the linker sends calls of a wrapped name to __wrap_ and resolves __real_ to the
// library's own function.
int __real_pthread_mutexattr_init(pthread_mutexattr_t* a);
int __real_pthread_mutexattr_settype(pthread_mutexattr_t* a, int type);
int __real_pthread_mutexattr_destroy(pthread_mutexattr_t* a);
int __real_pthread_mutex_init(pthread_mutex_t* m, const pthread_mutexattr_t* a);

int __wrap_pthread_mutexattr_init(pthread_mutexattr_t* a)
{
    // The pthread functions return their error code instead of setting errno, so the made-up
    // failure is a return value too.
    return take(failing::attr_init) ? ENOMEM : __real_pthread_mutexattr_init(a);
}
int __wrap_pthread_mutexattr_settype(pthread_mutexattr_t* a, int type)
{
    return take(failing::attr_settype) ? EINVAL : __real_pthread_mutexattr_settype(a, type);
}
int __wrap_pthread_mutexattr_destroy(pthread_mutexattr_t* a)
{
    // Counting the destroy calls shows whether a failed construction gave its attributes back.
    ++g_attr_destroyed;
    return __real_pthread_mutexattr_destroy(a);
}
int __wrap_pthread_mutex_init(pthread_mutex_t* m, const pthread_mutexattr_t* a)
{
    return take(failing::mutex_init) ? EAGAIN : __real_pthread_mutex_init(m, a);
}
}

namespace {

TEST(MutexConstructionTest, EachFailingStepThrowsItsMessageAndReleasesTheAttributes)
{
    // When attr_init fails there are no attributes to destroy, so 0 are released. The two later
    // steps fail with attributes already made, which must be destroyed exactly once.
    const struct {
        failing step;
        const char* message;
        int attributes_released;
    } rows[] = {
        {failing::attr_init, "mutex attributes initialization failed", 0},
        {failing::attr_settype, "mutex attributes settype failed", 1},
        {failing::mutex_init, "mutex initialization failed", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        g_attr_destroyed = 0;
        g_fail = row.step;
        try {
            kstd::mutex m;
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(row.message, e.what());
        }
        EXPECT_EQ(row.attributes_released, g_attr_destroyed);
        EXPECT_EQ(failing::none, g_fail) << "the wrapped call was reached";
    }
    // A successful construction releases its attributes as well, since an initialized mutex no
    // longer needs them.
    g_attr_destroyed = 0;
    kstd::mutex works;
    works.lock();
    works.unlock();
    EXPECT_EQ(1, g_attr_destroyed);
}

} // namespace
