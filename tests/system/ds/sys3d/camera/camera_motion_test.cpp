// Camera motion set files: the checks of every offset, count and size, the converted mark, and
// the fatal stops with their messages.
#include <gtest/gtest.h>

#include <vector>

#include "system/ds/sys3d/camera/ds_sys3d_camera_motion.h"
#include "tests/system/ds/sys3d/camera/motion_fixture.h"

namespace {

using ds::sys3d::CameraMotion;
using ds::sys3d::CameraMotionSet;
using ds::sys3d::CameraMotionSetError;
using motion_fixture::StillMotion;

// Stores v low byte first, the byte order of the set files: 0x20000 becomes 00 00 02 00. The
// vector is not grown, so at + 4 must not exceed its size.
void Put32(std::vector<u8>& b, std::size_t at, u32 v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
}
void Put16(std::vector<u8>& b, std::size_t at, u16 v)
{
    b[at] = static_cast<u8>(v);
    b[at + 1] = static_cast<u8>(v >> 8);
}

// The frame counts differ (10 for id 7, 20 for id -2), so a lookup that returned the wrong record
// would show. The damage tests work on record 0, the one with id 7.
std::vector<orvtool::CameraMotionDesc> TwoMotions()
{
    return {StillMotion(7, 1, 2, 3, 10), StillMotion(-2, 4, 5, 6, 20)};
}

TEST(CameraMotionSetTest, RelocateMarksTheSetOnceAndFindsMotionsById)
{
    const auto motions = TwoMotions();
    std::vector<u8> bytes = orvtool::WriteCameraMotionSet(motions);
    EXPECT_EQ(CameraMotionSet::check(bytes.data(), bytes.size()), CameraMotionSetError::None);
    // validate works in place and leaves the converted mark in the caller's buffer. The version
    // word starts at offset 4, low byte first, so its top byte is bytes[7].
    CameraMotionSet set = CameraMotionSet::validate(bytes.data(), bytes.size());
    EXPECT_EQ(bytes[7], 0x80);  // bit 31 of the version
    // Copied after the mark is set, so the comparison shows that another pass over a marked set
    // changes nothing.
    const std::vector<u8> once = bytes;
    CameraMotionSet::relocate(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, once);

    EXPECT_EQ(set.getMotionCount(), 2u);
    const CameraMotion a = set.findMotion(-2);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.getFrameCount(), 20u);
    // The channel pointer leads into the buffer itself, 52 bytes past the start of the record. The
    // buffer must therefore outlive the motion and must not be reallocated while it is in use.
    EXPECT_EQ(static_cast<const u8*>(a.getChannel(0)),
              bytes.data() + orvtool::CameraMotionRecordOffset(motions, 1) + 52);
    EXPECT_TRUE(set.findMotion(8).isNull());
}

TEST(CameraMotionSetTest, FirstMatchInTableOrderWins)
{
    std::vector<orvtool::CameraMotionDesc> motions = {StillMotion(3, 0, 0, 0, 5), StillMotion(3, 0, 0, 0, 9)};
    std::vector<u8> bytes = orvtool::WriteCameraMotionSet(motions);
    CameraMotionSet set = CameraMotionSet::validate(bytes.data(), bytes.size());
    // Both entries have id 3, so the frame count tells them apart: 5 is the earlier entry, 9 the
    // later.
    EXPECT_EQ(set.findMotion(3).getFrameCount(), 5u);
}

TEST(CameraMotionSetTest, EmptySetIsValid)
{
    std::vector<u8> bytes = orvtool::WriteCameraMotionSet({});
    // The count is the last header word, at 40, and the table would start at 44, so a set without
    // motions is the bare header.
    EXPECT_EQ(bytes.size(), 44u);
    CameraMotionSet set = CameraMotionSet::validate(bytes.data(), bytes.size());
    EXPECT_TRUE(set.findMotion(0).isNull());
}

// One damage and the error it must give.
struct Damage {
    const char* name;
    // Lambdas without captures convert to this pointer type. record is the byte offset of the
    // first motion's record; entries that damage only the header or the table ignore it.
    void (*apply)(std::vector<u8>& b, u32 record);
    CameraMotionSetError error;
};

TEST(CameraMotionSetTest, DamagedSetsAreRefusedWithTheRightError)
{
    // Offsets used here: version at 4, header size at 8, count at 40, then table entries of 8
    // bytes, so the first record offset is at 48. In a record the size is at 2, the eight channel
    // offsets run from 20 to 48 (20 + 4 x 7) and the data of channel 0 starts at 52. A count of
    // 0xFFFFFFFF catches 32-bit sums: 44 + 8 x count would wrap to 36 and seem to fit.
    const Damage damages[] = {
        {"signature", [](std::vector<u8>& b, u32) { b[0] = 'C'; }, CameraMotionSetError::Signature},
        {"short header", [](std::vector<u8>& b, u32) { b.resize(43); }, CameraMotionSetError::Signature},
        {"version", [](std::vector<u8>& b, u32) { Put32(b, 4, 0x20000); }, CameraMotionSetError::Version},
        {"header size", [](std::vector<u8>& b, u32) { Put16(b, 8, 48); }, CameraMotionSetError::HeaderSize},
        {"count past the end", [](std::vector<u8>& b, u32) { Put32(b, 40, 0x10000000); },
         CameraMotionSetError::Table},
        {"count wraps", [](std::vector<u8>& b, u32) { Put32(b, 40, 0xFFFFFFFF); }, CameraMotionSetError::Table},
        {"record offset past the end", [](std::vector<u8>& b, u32) { Put32(b, 48, static_cast<u32>(b.size())); },
         CameraMotionSetError::Record},
        {"record cut short", [](std::vector<u8>& b, u32) { Put32(b, 48, static_cast<u32>(b.size() - 40)); },
         CameraMotionSetError::Record},
        {"record tag", [](std::vector<u8>& b, u32 r) { b[r] = 'X'; }, CameraMotionSetError::Record},
        {"record size", [](std::vector<u8>& b, u32 r) { Put16(b, r + 2, 56); }, CameraMotionSetError::RecordSize},
        {"channel offset past the end", [](std::vector<u8>& b, u32 r) { Put32(b, r + 20, 0x7FFFFFF0); },
         CameraMotionSetError::Record},
        {"channel offset huge", [](std::vector<u8>& b, u32 r) { Put32(b, r + 48, 0xFFFFFFFF); },
         CameraMotionSetError::Record},
        {"channel key type", [](std::vector<u8>& b, u32 r) { Put16(b, r + 52 + 2, 9); }, CameraMotionSetError::Record},
        {"channel key count", [](std::vector<u8>& b, u32 r) { Put16(b, r + 52, 0xFFFF); Put16(b, r + 54, 1); },
         CameraMotionSetError::Record},
        {"converted mark does not skip checks", [](std::vector<u8>& b, u32 r) { b[7] = 0x80; b[r] = 'X'; },
         CameraMotionSetError::Record},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const auto motions = TwoMotions();
        // Written anew for each entry, because apply changes or shortens the bytes.
        std::vector<u8> bytes = orvtool::WriteCameraMotionSet(motions);
        d.apply(bytes, orvtool::CameraMotionRecordOffset(motions, 0));
        EXPECT_EQ(CameraMotionSet::check(bytes.data(), bytes.size()), d.error);
    }
}

TEST(CameraMotionSetDeathTest, DamagedSetsStopWithTheirMessages)
{
    const auto motions = TwoMotions();
    const u32 r = orvtool::CameraMotionRecordOffset(motions, 0);
    std::vector<u8> bytes = orvtool::WriteCameraMotionSet(motions);
    // Works on a copy, so each case carries a single damage and the next one starts from the
    // intact file.
    auto damaged = [&](auto fn) {
        std::vector<u8> b = bytes;
        fn(b);
        return b;
    };
    std::vector<u8> sig = damaged([](std::vector<u8>& b) { b[1] = 'X'; });
    // The optional third argument is the name shown in the message. EXPECT_EXIT matches a regular
    // expression, hence the escaped brackets.
    EXPECT_EXIT(CameraMotionSet::relocate(sig.data(), sig.size(), "EVT_CAMERA.dat"), testing::ExitedWithCode(1),
                "Invalid camera motion set data \\[ EVT_CAMERA.dat \\]");
    std::vector<u8> ver = damaged([](std::vector<u8>& b) { Put32(b, 4, 0x30001); });
    EXPECT_EXIT(CameraMotionSet::relocate(ver.data(), ver.size()), testing::ExitedWithCode(1),
                "Camera motion set data version error");
    std::vector<u8> hs = damaged([](std::vector<u8>& b) { Put16(b, 8, 40); });
    EXPECT_EXIT(CameraMotionSet::relocate(hs.data(), hs.size()), testing::ExitedWithCode(1),
                "Failed assertion sizeof\\(CameraMotionSet\\) == hsize_");
    // The second tag byte; the table above damages the first, so both are shown to count.
    std::vector<u8> tag = damaged([r](std::vector<u8>& b) { b[r + 1] = 'N'; });
    EXPECT_EXIT(CameraMotionSet::relocate(tag.data(), tag.size()), testing::ExitedWithCode(1),
                "Invalid camera motion data");
    std::vector<u8> rs = damaged([r](std::vector<u8>& b) { Put16(b, r + 2, 48); });
    EXPECT_EXIT(CameraMotionSet::relocate(rs.data(), rs.size()), testing::ExitedWithCode(1),
                "Failed assertion sizeof\\( CameraMotion \\) == hsize_");
}

TEST(CameraMotionSetDeathTest, ChannelEightIsFatal)
{
    std::vector<u8> bytes = orvtool::WriteCameraMotionSet(TwoMotions());
    // The set is a temporary that ends with this line, while the motion is used below: a motion
    // may depend on the buffer but not on the set object.
    const CameraMotion m = CameraMotionSet::validate(bytes.data(), bytes.size()).findMotion(7);
    EXPECT_NE(m.getChannel(7), nullptr);
    // Valid channels are 0 to 7, so 8 and -1 are the nearest indices outside on either side, and
    // both end in the same message.
    EXPECT_EXIT(m.getChannel(8), testing::ExitedWithCode(1), "Failed assertion ch <= kCHUNNEL_COUNT");
    EXPECT_EXIT(m.getChannel(-1), testing::ExitedWithCode(1), "Failed assertion ch <= kCHUNNEL_COUNT");
}

}  // namespace
