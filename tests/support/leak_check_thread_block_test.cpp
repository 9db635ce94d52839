// The leak check must survive a loaded library's thread-local block that the allocator placed
// 16 bytes into a page: the sanitizer runtime's record of such blocks reads the bytes in front
// of one as bounds, and its tracer then crashed on them (display_leak_suppressions.cpp turns
// that record off). The test makes threads until one gets such a block, keeps that thread
// alive and runs a leak check; the crash would end the whole program.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <cstdint>
#include <vector>

#include "tests/support/run_paths.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_HAS_LEAK_CHECK 1
#include <sanitizer/lsan_interface.h>
#endif
#endif

namespace {

#ifdef ORV_HAS_LEAK_CHECK
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kBadOffset = 16;
constexpr int kMaxThreads = 20000;

using BlockAddressFn = void* (*)();

struct Shared {
    BlockAddressFn blockAddress = nullptr;
    sem_t looked{};
    sem_t release{};
    bool hit = false;
};

void* LookAtTheBlock(void* arg)
{
    auto* shared = static_cast<Shared*>(arg);
    const auto at = reinterpret_cast<std::uintptr_t>(shared->blockAddress());
    shared->hit = at % kPage == kBadOffset;
    sem_post(&shared->looked);
    if (shared->hit) sem_wait(&shared->release);
    return nullptr;
}
#endif

TEST(LeakCheckThreadBlock, AThreadBlockSixteenBytesIntoAPageDoesNotCrashTheCheck)
{
#ifndef ORV_HAS_LEAK_CHECK
    GTEST_SKIP() << "built without the leak checker";
#else
    void* library = dlopen(orvtest::RunPath("ORV_THREAD_BLOCK_LIB").c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    Shared shared;
    shared.blockAddress = reinterpret_cast<BlockAddressFn>(dlsym(library, "OrvThreadBlockAddress"));
    ASSERT_NE(shared.blockAddress, nullptr);
    sem_init(&shared.looked, 0, 0);
    sem_init(&shared.release, 0, 0);

    // Each thread's block comes from the heap; the small blocks the loop leaves behind move the
    // next one along until one starts where the runtime's guess goes wrong.
    std::vector<void*> kept;
    pthread_t holder{};
    for (int i = 0; i < kMaxThreads && !shared.hit; ++i) {
        pthread_t thread{};
        ASSERT_EQ(pthread_create(&thread, nullptr, LookAtTheBlock, &shared), 0);
        sem_wait(&shared.looked);
        if (shared.hit) {
            holder = thread;
        } else {
            pthread_join(thread, nullptr);
            kept.push_back(new char[32]);
        }
    }
    if (!shared.hit) {
        for (void* p : kept) delete[] static_cast<char*>(p);
        GTEST_SKIP() << "no thread block landed 16 bytes into a page";
    }

    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);

    sem_post(&shared.release);
    pthread_join(holder, nullptr);
    for (void* p : kept) delete[] static_cast<char*>(p);
#endif
}

}  // namespace
