/*
 * Drives small OS calls and checks what they leave behind: clock fields, a thread body that runs
 * to its end inside OS_RunThread, a message ring, interrupt handlers, language numbers and a block
 * of zeros. The clock, thread and ring tests keep their records on the stack and compare them
 * after each call. The interrupt handler and the configured language outlive a call, so those
 * tests put back a null handler and language 0 at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/nitro/os/clock.h"
#include "platform/nitro/os/hooks.h"
#include "platform/nitro/os/interrupt.h"
#include "platform/nitro/os/language.h"
#include "platform/nitro/os/message.h"
#include "platform/nitro/os/thread.h"
#include "platform/port/language.h"

namespace {

TEST(NitroClock, DateTimeCarriesHostSecondsAndZeroFields)
{
    // Fields start nonzero, so a zero afterwards shows that the call wrote them.
    ClockDate date;
    date.year = 7;
    date.day = 3;
    ClockTime time;
    time.hour = 5;
    // Two host readings bracket the call, so the check holds even if the second changes in
    // between.
    const s64 before = std::time(nullptr);
    EXPECT_EQ(ClockGetDateTime(&date, &time), 0);
    const s64 after = std::time(nullptr);
    EXPECT_GE(ClockGetSeconds(&date), before);
    EXPECT_LE(ClockGetSeconds(&date), after);
    EXPECT_EQ(date.year, 0);
    EXPECT_EQ(date.day, 0);
    EXPECT_EQ(time.hour, 0);

    ClockDate d2;
    EXPECT_EQ(ClockGetDate(&d2), 0);
    EXPECT_GE(d2.seconds, before);
    time.minute = 9;
    EXPECT_EQ(ClockGetTime(&time), 0);
    EXPECT_EQ(time.minute, 0);
}

std::intptr_t Square(void* arg)
{
    auto* v = static_cast<int*>(arg);
    *v = *v * *v;
    // The result differs from the stored square, so the test can tell them apart: 12 becomes 144
    // in place and 1144 is returned.
    return 1000 + *v;
}

TEST(NitroThread, BodyRunsAtOnceAndReturnsItsResult)
{
    int value = 12;
    OSThread t;
    OS_SetupThread(&t, &Square, &value);
    EXPECT_EQ(value, 12);  // no thread yet
    EXPECT_EQ(OS_RunThread(&t), 1144);
    EXPECT_EQ(value, 144);

    OSThread empty;
    EXPECT_EQ(OS_RunThread(&empty), 0);
}

TEST(NitroMessage, RingKeepsOneSlotFreeAndNeverBlocks)
{
    u32 buffer[4] = {};
    OSMessageRing ring;
    OS_InitMessageRing(&ring, buffer, 4);
    EXPECT_EQ(OS_PushMessage(&ring, 11, 0), 1);
    EXPECT_EQ(OS_PushMessage(&ring, 22, 1), 1);
    EXPECT_EQ(OS_PushMessage(&ring, 33, 1), 1);
    // The write index is 3 here; one more push would bring it round to the read index 0, so it is
    // refused and buffer[3] stays 0.
    EXPECT_EQ(OS_PushMessage(&ring, 44, 1), 0);  // full, even with the blocking flag
    EXPECT_EQ(buffer[0], 11u);
    EXPECT_EQ(buffer[2], 33u);
    EXPECT_EQ(buffer[3], 0u);
    EXPECT_EQ(ring.writeIndex, 3u);

    // Reading frees a slot; the write index wraps.
    ring.readIndex = 2;
    EXPECT_EQ(OS_PushMessage(&ring, 55, 0), 1);
    EXPECT_EQ(buffer[3], 55u);
    EXPECT_EQ(ring.writeIndex, 0u);
    EXPECT_EQ(OS_PushMessage(&ring, 66, 0), 1);
    // 55 went to slot 3 and 66 to slot 0. The write index is now 1 and its successor, 2, is the
    // read index, so the ring is full again.
    EXPECT_EQ(OS_PushMessage(&ring, 77, 0), 0);
}

TEST(NitroMessage, RingWithoutSlotsIsAlwaysFull)
{
    u32 buffer[1] = {};
    OSMessageRing ring;
    OS_InitMessageRing(&ring, buffer, 0);
    EXPECT_EQ(OS_PushMessage(&ring, 1, 0), 0);
    OS_InitMessageRing(&ring, buffer, -3);
    EXPECT_EQ(OS_PushMessage(&ring, 1, 0), 0);
    OS_InitMessageRing(&ring, buffer, 1);  // one slot is the free one
    EXPECT_EQ(OS_PushMessage(&ring, 1, 0), 0);
    OS_InitMessageRing(&ring, buffer, 2);
    EXPECT_EQ(OS_PushMessage(&ring, 9, 0), 1);
    EXPECT_EQ(buffer[0], 9u);
}

void HandlerA() {}
void HandlerB() {}

TEST(NitroInterrupt, OnlyVerticalBlankIsKept)
{
    OS_SetInterruptHandler(1, &HandlerA);
    OS_SetInterruptHandler(2, &HandlerB);
    EXPECT_EQ(OS_GetInterruptHandler(1), &HandlerA);
    EXPECT_EQ(OS_GetInterruptHandler(2), nullptr);
    EXPECT_EQ(OS_GetInterruptHandler(3), nullptr);
    OS_SetInterruptHandler(1, nullptr);
    EXPECT_EQ(OS_GetInterruptHandler(1), nullptr);
}

TEST(NitroLanguage, InitTakesTheConfiguredLanguagesNumber)
{
    // 7 and -1 lie outside the range 0 to 6 and give the same number as 0.
    const struct {
        s32 configured;
        u32 number;
    } cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 5}, {5, 9}, {6, 10}, {7, 1}, {-1, 1}};
    for (const auto& c : cases) {
        OS_SetConfiguredLanguage(c.configured);
        OS_InitLanguage();
        EXPECT_EQ(OS_GetLanguage(), c.number) << c.configured;
    }
    OS_SetConfiguredLanguage(0);
}

TEST(NitroHooks, ZeroRecordHoldsAUsableAddress)
{
    ZeroRecord r{1, 2, 3};
    OS_FillZeroRecord(&r);
    EXPECT_EQ(r.first, 0u);
    EXPECT_EQ(r.third, 0u);
    // An ASSERT, because the address is dereferenced below and a zero must end the test first.
    ASSERT_NE(r.address, 0u);
    const u8* block = reinterpret_cast<const u8*>(r.address);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
    static_assert(sizeof(r.address) == sizeof(void*));
    EXPECT_EQ(ReturnZero64(1, 2, 3), 0u);
}

}  // namespace
