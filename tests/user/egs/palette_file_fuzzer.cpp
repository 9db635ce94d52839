// A character's palette read from a texture file of the data tree (loadPaletteFromFile and
// savePalette): any texture set whose texture block opens is copied within both palettes.
// The input is the expanded file; it is stored compressed, as the game's files are. A file
// that is not a texture set, or whose texture block does not open, is a fatal stop naming the
// file by rule, so such bytes are not handed over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "system/ds/device/file/ds_file_divide_loader.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "system/ds/sys3d/model/ds_sys3d_model_texture.h"
#include "system/ds/sys3d/model/ds_sys3d_nmdp.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/system/ds/sys3d/anim/anim_fixture.h"
#include "tools/lz/lz_writer.h"
#include "tools/staging/staging_writer.h"
#include "user/egs/character_mng.h"

namespace {

struct Character {
    ds::sys3d::Scene scene;
    CCharacterMng mng;
    s32 id = -1;
};

Character& Made()
{
    static Character* made = [] {
        const orvtest::ScratchDataTree& tree = orvtest::ProcessDataTree();
        for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            tree.put(s, stagetool::FlatQuadModel(0x7FFF, 4096, 0));
        tree.put("p001.nmdp.lz", orvtool::LzCompress(stagetool::FlatQuadModel(0x001F, 4096, 4096)));
        tree.put("p001.ntxp.lz", orvtool::LzCompress(stagetool::SolidTextureSet(0x03E0, 16)));
        tree.put("p001.namp.lz", orvtool::LzCompress(fixture_sys3d::JointNamp()));
        ds::g_FileDivideLoader.initialize();
        auto* c = new Character;
        c->mng.initialize(&c->scene, nullptr, 1);
        c->id = c->mng.setCharacterSameName("p001", 0);
        if (c->id != 0) std::abort();
        return c;
    }();
    return *made;
}

// The texture set's check and its texture block opened on a copy, as the set-up does.
bool Opens(const std::uint8_t* data, std::size_t size)
{
    if (!ds::sys3d::CModelTexture::isTextureSet(data, size)) return false;
    std::vector<u8> copy(data, data + size);
    ds::sys3d::nmdp::MarkRelocated(copy.data(), copy.size());
    const ByteSpan res = ds::sys3d::nmdp::Resource(ByteSpan(copy.data(), copy.size()));
    G3dFile* file = Emu3dOpenFile(const_cast<u8*>(res.data), res.size, "probe");
    const bool opens = file && NNS_G3dGetTex(file);
    if (file) Emu3dCloseFile(file);
    return opens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Character& c = Made();
    if (!Opens(data, size)) return 0;
    orvtest::ProcessDataTree().put("fuzz.ntxp.lz", orvtool::LzCompress(std::vector<u8>(data, data + size)));
    c.mng.savePalette(c.id, "fuzz");
    c.mng.loadPaletteFromFile(c.id, "fuzz");
    c.mng.freePaletteBackups();
    return 0;
}
