// The data the staging tests load: flat-coloured models, solid texture sets, motion files
// and face packs written into the scratch data tree with the staging writers.
#pragma once

#include <string>
#include <vector>

#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tests/system/ds/sys3d/anim/anim_fixture.h"
#include "tools/lz/lz_writer.h"
#include "tools/staging/staging_writer.h"

namespace staging_fixture {

inline std::vector<u8> Model(u16 colour = 0x001F) { return orvtool::LzCompress(stagetool::FlatQuadModel(colour, 4096, 4096)); }
inline std::vector<u8> Texture(u16 colour = 0x03E0) { return orvtool::LzCompress(stagetool::SolidTextureSet(colour)); }
inline std::vector<u8> Motion(std::vector<s32> ids) { return orvtool::LzCompress(fixture_sys3d::Ncap(ids)); }

// Every test starts with an empty divided loader and texture queue.
class StagingTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        ds::g_FileDivideLoader.destroy();
        ds::g_FileDivideLoader.initialize();
        TexDivideLoader::instance().tdlCancelAll();
    }
    void TearDown() override
    {
        ds::g_FileDivideLoader.destroy();
        TexDivideLoader::instance().tdlCancelAll();
        ScratchDataTreeTest::TearDown();
    }
    // Runs the divided loader until it is idle, then completes the texture transfers.
    static void finishLoads()
    {
        for (int i = 0; i < 1000 && !ds::g_FileDivideLoader.isIdle(); ++i) ds::g_FileDivideLoader.update();
        TexDivideLoader::instance().tdlFlush();
    }
};

}  // namespace staging_fixture
