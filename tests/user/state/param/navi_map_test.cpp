// The navigation map's compression into the worst-case work area and its bounded expansion.
#include <gmock/gmock.h>

#include <cstring>
#include <random>

#include "platform/nitro/lz/lz77.h"
#include "tests/user/backup/save_fixture.h"

namespace {

// Takes the navigation map through the compressor and back. Compression leaves its result in
// GPCompresser's work area; the tests copy it into the block's navigation data, from which
// applyLoadedData expands it into the map. Before that call the map is overwritten with a pattern,
// so old contents cannot pass for an expanded map. Other tests call the compressor directly with
// damaged streams, wrong types or a plain copy.
std::vector<u8> noiseMap(u32 seed)
{
    // A fixed seed gives the same noise on every run, so the compressed size does not vary.
    std::mt19937 rng(seed);
    std::vector<u8> map(gp::kNaviMapBytes);
    for (u8& b : map) b = static_cast<u8>(rng());
    return map;
}

}  // namespace

using NaviMapTest = SaveTest;

TEST_F(NaviMapTest, MapRoundTripsThroughTheBlock)
{
    u8* map = gpGetGameParameter()->naviMap();
    // Only every seventh row has content, the rest are zero, so the map compresses well enough for
    // the block. Byte 672 starts row 7 and gets 672 % 5 = 2; byte 96 starts row 1 and gets 0.
    for (u32 i = 0; i < gp::kNaviMapBytes; ++i) map[i] = static_cast<u8>((i / 96) % 7 == 0 ? i % 5 : 0);
    const std::vector<u8> before(map, map + gp::kNaviMapBytes);
    const u32 size = gpGetGameParameter()->compressNaviMap();
    ASSERT_GT(size, 0u);
    ASSERT_LE(size, gp::kNaviMaxCompressed);
    // Needed because compressNaviMap does not place the data in the block itself. The whole area
    // is copied, not just the bytes in use.
    std::memcpy(gpGetGameParameter()->image().naviData, GPCompresser::work(), gp::kNaviAreaBytes);
    std::memset(map, 0xAA, gp::kNaviMapBytes);
    gpGetGameParameter()->applyLoadedData();
    EXPECT_EQ(std::vector<u8>(map, map + gp::kNaviMapBytes), before);
}

TEST_F(NaviMapTest, IncompressibleMapStaysInsideTheWorkArea)
{
    // Noise needs more than the map's own size; the work area holds the encoder's worst case.
    const std::vector<u8> noise = noiseMap(7);
    std::memcpy(gpGetGameParameter()->naviMap(), noise.data(), noise.size());
    const u32 size = gpGetGameParameter()->compressNaviMap();
    // Where nothing repeats, LZ77 stores plain bytes plus one flag byte for every eight of them,
    // so the output outgrows its input.
    EXPECT_GT(size, gp::kNaviMapBytes);
    EXPECT_LE(size, GPCompresser::kWorkSize);
    EXPECT_EQ(GPCompresser::kWorkSize, 16208u);
    std::vector<u8> out(gp::kNaviMapBytes);
    ASSERT_TRUE(GPCompresser::uncompress(GPCompresser::work(), size, out.data(), static_cast<u32>(out.size()), 0,
                                         GPCompresser::TYPE_LZ77));
    EXPECT_EQ(out, noise);
}

TEST_F(NaviMapTest, ExpansionRefusesStreamsThatClaimTooMuchOrEndEarly)
{
    std::vector<u8> map(gp::kNaviMapBytes, 3);
    std::vector<u8> stream(Lz77CompressBound(map.size()));
    const u32 size = Lz77Compress(map.data(), static_cast<u32>(map.size()), stream.data(), stream.size());
    ASSERT_GT(size, 4u);
    std::vector<u8> dst(gp::kNaviMapBytes);  // exactly the map: any write past it is a finding

    std::vector<u8> oversized = stream;
    // Bytes 1 to 3 of the stream header hold the expanded size, low byte first. 20000 is 0x4E20,
    // stored as 20 4E 00, which is more than the destination holds.
    const u32 claim = 20000;
    oversized[1] = static_cast<u8>(claim);
    oversized[2] = static_cast<u8>(claim >> 8);
    oversized[3] = static_cast<u8>(claim >> 16);
    EXPECT_FALSE(GPCompresser::uncompress(oversized.data(), size, dst.data(), gp::kNaviMapBytes, 0, 1));
    // The header is intact and claims the full map, but the data stops halfway.
    EXPECT_FALSE(GPCompresser::uncompress(stream.data(), size / 2, dst.data(), gp::kNaviMapBytes, 0, 1));
    // Three bytes are fewer than the four-byte header, so not even the claimed size can be read.
    EXPECT_FALSE(GPCompresser::uncompress(stream.data(), 3, dst.data(), gp::kNaviMapBytes, 0, 1));
    // The last argument is the type and the one before it the expected check value; here only the
    // type is wrong.
    EXPECT_FALSE(GPCompresser::uncompress(stream.data(), size, dst.data(), gp::kNaviMapBytes, 0, 0));
    EXPECT_FALSE(GPCompresser::uncompress(stream.data(), size, dst.data(), gp::kNaviMapBytes, 5, 1));  // check value
    // The same buffers succeed once all arguments fit, so the refusals above come from the changed
    // argument alone.
    EXPECT_TRUE(GPCompresser::uncompress(stream.data(), size, dst.data(), gp::kNaviMapBytes, 0, 1));
    EXPECT_EQ(dst, map);
}

TEST_F(NaviMapTest, ADamagedMapIsClearedNotLeftHalfWritten)
{
    GameParameterImage& image = gpGetGameParameter()->image();
    std::memset(image.naviData, 0xFF, sizeof image.naviData);  // claims 16 MB
    image.naviType = 1;
    // A nonzero fill, so a map that was merely left alone would fail the count of zeros below.
    std::memset(gpGetGameParameter()->naviMap(), 0x55, gp::kNaviMapBytes);
    gpGetGameParameter()->applyLoadedData();
    const u8* map = gpGetGameParameter()->naviMap();
    EXPECT_EQ(std::count(map, map + gp::kNaviMapBytes, 0), static_cast<long>(gp::kNaviMapBytes));
}

TEST_F(NaviMapTest, ACheckValueMismatchKeepsTheExpandedMap)
{
    u8* map = gpGetGameParameter()->naviMap();
    for (u32 i = 0; i < gp::kNaviMapBytes; ++i) map[i] = static_cast<u8>(i % 3);
    const std::vector<u8> before(map, map + gp::kNaviMapBytes);
    const u32 size = gpGetGameParameter()->compressNaviMap();
    ASSERT_GT(size, 0u);
    GameParameterImage& image = gpGetGameParameter()->image();
    // Clears the area first, so the bytes after the compressed data are zero and not left over.
    std::memset(image.naviData, 0, sizeof image.naviData);
    std::memcpy(image.naviData, GPCompresser::work(), size);
    image.naviCheck = 7;  // the game always saves 0; a different value is only logged
    std::memset(map, 0x55, gp::kNaviMapBytes);
    gpGetGameParameter()->applyLoadedData();
    // The direct call refuses a wrong check value, but on loading a fully expanded map is kept;
    // only a stream that cannot be expanded clears it.
    EXPECT_EQ(std::vector<u8>(map, map + gp::kNaviMapBytes), before);
}

TEST_F(NaviMapTest, CopyTypeCopiesAndSetsTheDoneFlag)
{
    u8 src[6] = {1, 2, 3, 4, 5, 6}, dst[6] = {};
    // Starts at 9 so that the zero expected afterwards must have been written by the call.
    u32 check = 9;
    EXPECT_EQ(GPCompresser::compressAsync(src, 6, dst, 6, &check, GPCompresser::TYPE_COPY), 6u);
    EXPECT_EQ(check, 0u);
    EXPECT_EQ(std::memcmp(src, dst, 6), 0);
    // The done flag is already set when the call returns, so there is nothing to wait for.
    EXPECT_TRUE(GPCompresser::isDone());
}
