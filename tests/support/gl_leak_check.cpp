// The leak check of a test program that opens a window or a GL context runs when the last
// test has finished, inside the test run, not at process exit: at exit the GL driver's and
// SDL's helper threads are being torn down while LeakSanitizer stops the world and scans them.
// Here every thread is parked, and a leak fails the run just as the exit-time check would.
#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_LEAK_CHECK_IN_RUN 1
#endif
#endif

#ifdef ORV_LEAK_CHECK_IN_RUN
#include <sanitizer/lsan_interface.h>

extern "C" const char* __lsan_default_options() { return "leak_check_at_exit=0"; }

namespace {

class LeakCheckAfterTheTests : public testing::Environment {
public:
    void TearDown() override
    {
        if (__lsan_do_recoverable_leak_check() != 0) ADD_FAILURE() << "LeakSanitizer found leaks (see above)";
    }
};

[[maybe_unused]] testing::Environment* const g_leakCheck = testing::AddGlobalTestEnvironment(new LeakCheckAfterTheTests);

}  // namespace
#endif
