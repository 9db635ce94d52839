/*
 * Checks how viewer resources are loaded: the path alone decides whether a file is decompressed,
 * and the resulting bytes go into the slot for their section. The tests put files into a scratch
 * tree, load them through CharaResource and compare the slots with the original bytes. Heap block
 * counts taken around the calls show that each filled slot owns one block and that failures and
 * release give it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/lz/lz_writer.h"
#include "user/viewer/def/chara_resource.h"

namespace {

using kgs::vs::CharaResource;
using kgs::vs::IsCompressedPath;

TEST(ViewerCompressedPath, OnlyAWholeLzComponentCounts)
{
    // The path is cut at dots, not at slashes, and one piece must be exactly "lz". So
    // "p001.lz.nmdp" counts although lz isn't last, and a bare "lz" counts, while
    // "VIEWER/CHARA/lz" is a single piece with its folders and doesn't. Case matters too.
    const struct {
        const char* path;
        bool compressed;
    } cases[] = {
        {"VIEWER/CHARA/p001.nmdp.lz", true},
        {"VIEWER/CHARA/p001.lz.nmdp", true},
        {"p001.lz", true},
        {"lz", true},
        {"VIEWER/CHARA/p001.lzx", false},
        {"VIEWER/CHARA/p001.lz2", false},
        {"VIEWER/CHARA/p001.xlz", false},
        {"VIEWER/CHARA/lz", false},
        {"VIEWER/CHARA/p001.nmdp", false},
        {"VIEWER/CHARA/p001.LZ", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsCompressedPath(c.path), c.compressed) << c.path;
    }
}

// Loose files are found by their base name, whatever folder the path names.
class ViewerCharaResource : public orvtest::ScratchDataTreeTest {
protected:
    // The size is compared first, so memcmp can't read beyond the shorter of the two; an empty
    // slot's null pointer gives false.
    static bool Holds(const void* block, u32 size, const std::vector<u8>& bytes)
    {
        return block && size == bytes.size() && std::memcmp(block, bytes.data(), size) == 0;
    }
};

TEST_F(ViewerCharaResource, LoadsPlainAndCompressedFilesIntoTheirSlots)
{
    const std::vector<u8> model = {'N', 'M', 'D', 'P', 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<u8> texture = {'N', 'T', 'X', 'P', 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // A valid compressed stream is stored under the unmarked name on purpose: if the loader
    // expanded it anyway, the slot would hold the 14 texture bytes instead of the stream.
    const std::vector<u8> joints = orvtool::LzCompress(texture);
    put("a.nmdp.lz", orvtool::LzCompress(model));
    put("a.ntxp", texture);
    // "lzx" is no compression mark: the file is read as it stands.
    put("a.ncap.lzx", joints);
    CharaResource res;
    ASSERT_TRUE(res.loadModel("VIEWER/CHARA/a.nmdp.lz"));
    ASSERT_TRUE(res.loadTexture("VIEWER/CHARA/a.ntxp"));
    ASSERT_TRUE(res.loadJointAnimation("VIEWER/CHARA/a.ncap.lzx"));
    EXPECT_TRUE(Holds(res.model(), res.slotSize(kgs::vs::kSectionModel), model));
    EXPECT_TRUE(Holds(res.texture(), res.slotSize(kgs::vs::kSectionTexture), texture));
    EXPECT_TRUE(Holds(res.jointAnimation(), res.slotSize(kgs::vs::kSectionJointAnimation), joints));
    EXPECT_EQ(res.materialAnimation(), nullptr);
    const s32 held = ds::CHeap::get_block_count_app();
    res.release();
    // Three slots were filled and the material animation slot never was, so release frees exactly
    // three blocks.
    EXPECT_EQ(ds::CHeap::get_block_count_app(), held - 3);
    EXPECT_EQ(res.model(), nullptr);
}

TEST_F(ViewerCharaResource, FailedLoadsLeaveTheSlotEmptyWithNothingAllocated)
{
    // A header that promises 64 bytes followed by a stream cut short.
    std::vector<u8> broken = orvtool::LzHeader(64);
    broken.push_back(0x00);
    broken.push_back('a');
    put("broken.namp.lz", broken);
    // This header differs from the one above in its second argument, and no data follows it.
    put("odd.namp.lz", orvtool::LzHeader(64, 0x50));
    CharaResource res;
    const s32 before = ds::CHeap::get_block_count_app();
    EXPECT_FALSE(res.loadMaterialAnimation("VIEWER/CHARA/none.namp"));
    EXPECT_FALSE(res.loadMaterialAnimation("VIEWER/CHARA/broken.namp.lz"));
    EXPECT_FALSE(res.loadMaterialAnimation("VIEWER/CHARA/odd.namp.lz"));
    EXPECT_EQ(res.materialAnimation(), nullptr);
    // One check covers all three failures: a block left behind by any of them would raise the
    // count.
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before);
    const std::string& out = console();
    EXPECT_NE(out.find("ファイルが見つかりません [ VIEWER/CHARA/none.namp ]"), std::string::npos);
    EXPECT_NE(out.find("圧縮展開に失敗 [ VIEWER/CHARA/broken.namp.lz ]"), std::string::npos);
    // The odd header makes the load fail without a line naming the file, unlike the broken stream.
    EXPECT_EQ(out.find("odd.namp.lz"), std::string::npos);

    // A failed load into a filled slot empties it and frees its block.
    put("good.namp", {'N', 'A', 'M', 'P', 1, 2, 3, 4});
    ASSERT_TRUE(res.loadMaterialAnimation("VIEWER/CHARA/good.namp"));
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before + 1);
    // The old contents aren't kept as a fallback: even when the new file doesn't exist, the slot
    // loses its pointer, its size and its block.
    EXPECT_FALSE(res.loadMaterialAnimation("VIEWER/CHARA/none.namp"));
    EXPECT_EQ(res.materialAnimation(), nullptr);
    EXPECT_EQ(res.slotSize(kgs::vs::kSectionMaterialAnimation), 0u);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before);
}

}  // namespace
