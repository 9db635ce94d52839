// Grey fades over a small texture block: which frames recompute the palette, the colours at
// a level, the full list, and palettes outside the block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "user/egs/grey_fade/grey_fade_list.h"

namespace {

constexpr u32 kPaletteAt = 64;

// A texture block of 64 header bytes and a palette of the given colours: the palette size
// in 8-byte units at 48, its offset at 56.
struct TextureBlock {
    explicit TextureBlock(const std::vector<u16>& colours, u32 offset = kPaletteAt, u16 units = 0)
    {
        bytes.assign(kPaletteAt + colours.size() * 2, 0);
        const u16 n = units ? units : static_cast<u16>((colours.size() * 2 + 7) / 8);
        std::memcpy(&bytes[48], &n, 2);
        std::memcpy(&bytes[56], &offset, 4);
        for (size_t i = 0; i < colours.size(); ++i) std::memcpy(&bytes[kPaletteAt + 2 * i], &colours[i], 2);
        file.data = bytes.data();
        file.size = bytes.size();
        tex.file = &file;
        tex.offset = 0;
        tex.size = static_cast<u32>(bytes.size());
    }
    std::vector<u8> bytes;
    G3dFile file;
    G3dTex tex;
};

constexpr u16 Rgb(u16 r, u16 g, u16 b) { return static_cast<u16>(r | g << 5 | b << 10); }

struct Applied {
    std::vector<int> frames;
    std::vector<u16> last;
};

// Runs the fade frame by frame and notes the frames whose palette reached the model.
Applied RunFade(u16 duration, u16 from, u16 to, const std::vector<u16>& colours, int frames)
{
    TextureBlock block(colours);
    evt::GreyFadeList list;
    list.create(evt::GreyFadeList::kFieldRecords);
    list.add(G3dModel{}, block.tex, duration, from, to);
    Applied out;
    for (int f = 1; f <= frames; ++f) {
        list.update();
        list.apply([&](const G3dTex& t, const G3dModel&, ByteSpan p) {
            EXPECT_EQ(t.file, &block.file);
            out.frames.push_back(f);
            out.last.assign(reinterpret_cast<const u16*>(p.data), reinterpret_cast<const u16*>(p.data) + p.size / 2);
        });
    }
    EXPECT_EQ(list.record(0).active, 0);
    EXPECT_EQ(list.record(0).palette, nullptr);  // freed once the last palette was applied
    return out;
}

TEST(GreyFadeListTest, ThePaletteIsRecomputedOnTheFirstAndLastFrameAndOnEachStep)
{
    const struct {
        u16 duration, from, to;
        std::vector<int> frames;
    } rows[] = {
        {10, 0, 100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {10, 0, 10, {1, 4, 7, 10}},
        {10, 100, 90, {1, 4, 7, 10}},
        {0, 30, 60, {1}},
    };
    for (const auto& r : rows) {
        const Applied a = RunFade(r.duration, r.from, r.to, {Rgb(31, 0, 2), Rgb(1, 2, 3), 0, 0}, 12);
        EXPECT_EQ(a.frames, r.frames) << r.from << " -> " << r.to << " over " << r.duration;
    }
}

TEST(GreyFadeListTest, ColoursAtALevel)
{
    EXPECT_EQ(evt::GreyFadeList::greyColour(Rgb(31, 0, 2), 100), Rgb(11, 11, 11));
    EXPECT_EQ(evt::GreyFadeList::greyColour(Rgb(31, 0, 2), 50), Rgb(21, 5, 6));
    EXPECT_EQ(evt::GreyFadeList::greyColour(Rgb(31, 0, 2), 0), Rgb(31, 0, 2));
    EXPECT_EQ(evt::GreyFadeList::greyColour(0x8000 | Rgb(3, 6, 9), 100), Rgb(6, 6, 6));  // bit 15 dropped
    const Applied a = RunFade(10, 0, 100, {Rgb(31, 0, 2), Rgb(4, 5, 30), Rgb(7, 7, 7), 0x7FFF}, 10);
    EXPECT_EQ(a.last, (std::vector<u16>{Rgb(11, 11, 11), Rgb(13, 13, 13), Rgb(7, 7, 7), 0x7FFF}));
}

TEST(GreyFadeListTest, TheSeventeenthFadeIsDroppedAndBadTexturesTakeNone)
{
    TextureBlock block({1, 2, 3, 4});
    evt::GreyFadeList list;
    list.add(G3dModel{}, block.tex, 5, 0, 100);  // no records yet
    list.create(evt::GreyFadeList::kFieldRecords);
    for (int i = 0; i < 17; ++i) list.add(G3dModel{}, block.tex, static_cast<u16>(i + 1), 0, 100);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(list.record(i).duration, i + 1) << i;

    evt::GreyFadeList other;
    other.create(2);
    TextureBlock outside({1, 2, 3, 4}, 0xFFFFFFF0u);
    TextureBlock tooLong({1, 2, 3, 4}, kPaletteAt, 3);
    other.add(G3dModel{}, G3dTex{}, 5, 0, 100);
    other.add(G3dModel{}, outside.tex, 5, 0, 100);
    other.add(G3dModel{}, tooLong.tex, 5, 0, 100);
    EXPECT_EQ(other.record(0).active, 0);
    EXPECT_EQ(other.record(1).active, 0);
}

// A model that goes takes its fades with it; no palette of it is applied again.
TEST(GreyFadeListTest, FadesOfAModelThatGoesAreDropped)
{
    TextureBlock block({1, 2, 3, 4});
    G3dFile modelFile;
    const G3dModel a{&modelFile, 16, 64};
    const G3dModel b{&modelFile, 96, 64};
    evt::GreyFadeList list;
    list.create(3);
    list.add(a, block.tex, 8, 0, 100);
    list.add(b, block.tex, 8, 0, 100);
    list.add(a, block.tex, 8, 0, 100);
    list.update();
    list.forgetModel(a);
    std::vector<u32> applied;
    list.apply([&](const G3dTex&, const G3dModel& m, ByteSpan) { applied.push_back(m.offset); });
    EXPECT_EQ(applied, std::vector<u32>{96});
    EXPECT_EQ(list.record(0).palette, nullptr);
    EXPECT_EQ(list.record(1).active, 1);
    list.forgetAll();
    EXPECT_EQ(list.record(1).active, 0);
    EXPECT_EQ(list.record(1).palette, nullptr);
}

}  // namespace
