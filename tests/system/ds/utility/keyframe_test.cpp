/*
 * Checks the decoders that turn a key channel into one integer per frame. Each channel is built by
 * the writer tool, accepted by isKeyChannelValid, and then handed to the decoder that
 * getKeyDecoder picks by type. The decoders are shared between channels, and the running position
 * and value live in a KeyState that reset must prepare before the first decode. Validity has to be
 * checked first, since decode is given no size.
 */
#include "system/ds/utility/ds_keyframe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tools/keychannel/keychannel_writer.h"

namespace {

using orvtool::DeltaKeyDesc;

// Reset, then one decode per frame; the values seen after each decode.
std::vector<s32> Decode(const std::vector<u8>& channel, int frames)
{
    EXPECT_TRUE(ds::isKeyChannelValid(channel.data(), channel.size()));
    // The type is a little-endian 16-bit value at bytes 2 and 3 of the channel.
    const u16 type = static_cast<u16>(channel[2] | (channel[3] << 8));
    const ds::AbstractKeyDecoder* decoder = ds::getKeyDecoder(type);
    ds::KeyState state;
    decoder->reset(channel.data(), &state);
    std::vector<s32> seen;
    for (int i = 0; i < frames; ++i) {
        decoder->decode(channel.data(), &state);
        seen.push_back(state.value);
    }
    return seen;
}

TEST(KeyDecoder, DeltaTypesAddEachDeltaOncePerFrameOfItsKey)
{
    // Frames 1 to 3 add 2 each, giving 2, 4, 6. The second key takes off 1, and 5 is then held
    // once the keys run out.
    const std::vector<DeltaKeyDesc> keys = {{3, 2}, {1, -1}};
    for (u16 type : {0, 1, 2, 5}) {
        EXPECT_EQ(Decode(orvtool::WriteDeltaChannel(type, keys), 6), (std::vector<s32>{2, 4, 6, 5, 5, 5})) << type;
    }
    // Full field widths: s8 -128, s16 -32768, s32 large.
    EXPECT_EQ(Decode(orvtool::WriteDeltaChannel(0, {{255, -128}}), 2), (std::vector<s32>{-128, -256}));
    // The sum is kept in 32 bits: -32768 twice gives -65536, which the 16-bit delta itself could
    // not hold.
    EXPECT_EQ(Decode(orvtool::WriteDeltaChannel(1, {{2, -32768}}), 3), (std::vector<s32>{-32768, -65536, -65536}));
    EXPECT_EQ(Decode(orvtool::WriteDeltaChannel(2, {{1, 100000000}, {2, -7}}), 4),
              (std::vector<s32>{100000000, 99999993, 99999986, 99999986}));
}

TEST(KeyDecoder, AZeroFrameKeyEndsTheStepping)
{
    // Neither the 100 of the zero-frame key nor the key behind it is ever added.
    const auto channel = orvtool::WriteDeltaChannel(1, {{2, 5}, {0, 100}, {3, 1}});
    EXPECT_EQ(Decode(channel, 5), (std::vector<s32>{5, 10, 10, 10, 10}));
}

TEST(KeyDecoder, FloatKeysTruncateAndRepeatTheFirstValueOnce)
{
    const auto channel = orvtool::WriteFloatChannel({1.9f, -2.7f, 300.5f});
    const ds::AbstractKeyDecoder* decoder = ds::getKeyDecoder(3);
    ds::KeyState state;
    decoder->reset(channel.data(), &state);
    // Reset already stores the first key, 1.9 cut towards zero, and the first decode gives the
    // same 1 again.
    EXPECT_EQ(state.value, 1);
    EXPECT_EQ(Decode(channel, 5), (std::vector<s32>{1, -2, 300, 300, 300}));
}

TEST(KeyDecoder, FloatsOutsideTheIntegerRangeAreSafe)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting such floats directly is undefined in C++, so NaN has to become 0 and the others
    // the nearest limit.
    const auto channel = orvtool::WriteFloatChannel({nan, 1e20f, -1e20f, std::numeric_limits<float>::infinity()});
    EXPECT_EQ(Decode(channel, 4), (std::vector<s32>{0, INT32_MAX, INT32_MIN, INT32_MAX}));
}

TEST(KeyDecoder, ConstantTypesHoldTheirValue)
{
    for (u16 type : {4, 6}) EXPECT_EQ(Decode(orvtool::WriteConstantChannel(-4096, type), 3), (std::vector<s32>{-4096, -4096, -4096}));
}

TEST(KeyDecoder, SharedInstancesPerType)
{
    // Sharing works only because a decoder keeps no per-channel state.
    EXPECT_EQ(ds::getKeyDecoder(5), ds::getKeyDecoder(2));
    EXPECT_EQ(ds::getKeyDecoder(6), ds::getKeyDecoder(4));
    EXPECT_NE(ds::getKeyDecoder(0), ds::getKeyDecoder(1));
    EXPECT_EQ(ds::getKeyDecoder(3), ds::getKeyDecoder(3));
}

TEST(KeyDecoderDeathTest, UnknownTypeStopsTheProgram)
{
    EXPECT_EXIT(ds::getKeyDecoder(7), ::testing::ExitedWithCode(1), "ds_keyframe.*170.*Invalid motion key type!!");
}

TEST(KeyChannel, ValidityChecksTheKeysAgainstTheSize)
{
    const auto good = orvtool::WriteDeltaChannel(2, {{1, 1}, {1, 1}});
    EXPECT_TRUE(ds::isKeyChannelValid(good.data(), good.size()));
    // One byte less cuts into the last delta.
    EXPECT_FALSE(ds::isKeyChannelValid(good.data(), good.size() - 1));
    EXPECT_FALSE(ds::isKeyChannelValid(good.data(), 3));
    EXPECT_FALSE(ds::isKeyChannelValid(nullptr, 100));
    const auto badType = orvtool::WriteRawChannel(0, 9, {});
    EXPECT_FALSE(ds::isKeyChannelValid(badType.data(), badType.size()));
    const auto constant = orvtool::WriteRawChannel(0, 4, {});  // the constant itself is missing
    EXPECT_FALSE(ds::isKeyChannelValid(constant.data(), constant.size()));
    const auto empty = orvtool::WriteRawChannel(0, 0, {});
    EXPECT_TRUE(ds::isKeyChannelValid(empty.data(), empty.size()));
    // A channel with no keys is valid and stays at 0.
    EXPECT_EQ(Decode(empty, 2), (std::vector<s32>{0, 0}));
}

}  // namespace
