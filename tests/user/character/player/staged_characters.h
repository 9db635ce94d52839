// The character manager over a scratch tree for tests that build the party's models: the
// three shadows, a flat model for every player ("pNN_00", "p00_02") and weapon ("wNNN") name
// and the whip's motion, written through the fixture's `put`; the manager is started on a
// scene of its own and stopped when the object goes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "tools/lz/lz_writer.h"
#include "tools/staging/staging_writer.h"
#include "user/character/player/weapon_model.h"
#include "user/egs/character_mng.h"

namespace partytest {

class StagedCharacters {
public:
    template <typename Put>
    explicit StagedCharacters(Put put)
    {
        static const std::vector<u8> model = orvtool::LzCompress(stagetool::FlatQuadModel(0x001F, 4096, 0, false));
        for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            put(s, stagetool::FlatQuadModel(0, 4096, 0));
        char name[32];
        for (int i = 0; i < 50; ++i) {
            std::snprintf(name, sizeof name, "p%02d_00.nmdp.lz", i);
            put(name, model);
            std::snprintf(name, sizeof name, "w%03d.nmdp.lz", i);
            put(name, model);
        }
        put("p00_02.nmdp.lz", model);
        put("b_whip.ncap.lz", orvtool::LzCompress(stagetool::WriteStillMotions({pl::WeaponModelSlot::kWhipMotion}, 10)));
        ds::g_FileDivideLoader.initialize();
        CCharacterMng::instance().initialize(&scene_, nullptr, 38);
    }
    ~StagedCharacters()
    {
        CCharacterMng::instance().terminate();
        TexDivideLoader::instance().tdlCancelAll();
    }
    StagedCharacters(const StagedCharacters&) = delete;
    StagedCharacters& operator=(const StagedCharacters&) = delete;

    // Asynchronous loads come in and the manager binds them.
    static void finishLoads()
    {
        ds::g_FileDivideLoader.flush();
        TexDivideLoader::instance().tdlFlush();
        CCharacterMng::instance().update();
    }

private:
    ds::sys3d::Scene scene_;
};

}  // namespace partytest
