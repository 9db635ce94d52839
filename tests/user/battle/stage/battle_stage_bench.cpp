// Cost of one battle stage frame at 800 × 480: five party members and six monsters on the
// background, the members' per-frame model steps (position, shadow, motion state), the
// monsters' model steps, the character manager's update, the camera with a shake running,
// and the drawing of the main scene. Run under xvfb-run (Mesa) like the other drawing
// benchmarks.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "platform/base/byte_span.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/system/ds/sys3d/anim/anim_fixture.h"
#include "tools/battle/battle_param_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/staging/staging_writer.h"
#include "user/battle/monster_model/character_mng_monster_models.h"
#include "user/battle/player_model/player_presentation.h"
#include "user/battle/stage/battle_display.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/player/player.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

constexpr s32 kFx = 4096;

std::vector<u8> Lz(const std::vector<u8>& b) { return orvtool::LzCompress(b); }

// Has to run before anything is loaded. The file names must agree with the numbers used later: map
// 3 with b03, character 3 with p03_00, monster model 12 with m012_00 and b_m012.
void WriteData(const orvtest::ScratchDataTree& tree)
{
    for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
        tree.put(s, stagetool::FlatQuadModel(0x7FFF, 4096, 0));
    orvtool::MassWriter mass;
    mass.add("b03.nmdp.lz", Lz(stagetool::FlatQuadModel(0x294A, 0x7FFF, 0, true)));
    tree.put("battle_map.dat", mass.build());
    for (int c = 0; c < 5; ++c) {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d_00", c);
        // Shifting the five red bits by the character number gives each member its own colour:
        // 0x001F for character 0, 0x01F0 for character 4.
        tree.put(std::string(name) + ".nmdp.lz", Lz(stagetool::FlatQuadModel(static_cast<u16>(0x001F << c), 0x3000, 0, false)));
        tree.put(std::string(name) + ".ntxp.lz", Lz(stagetool::SolidTextureSet(0x7FFF)));
    }
    tree.put("m012_00.nmdp.lz", Lz(stagetool::FlatQuadModel(0x03FF, 0x4000, 0, false)));
    tree.put("m012_00.ntxp.lz", Lz(stagetool::SolidTextureSet(0x7FFF)));
    for (const char* m : {"b_p_common", "b_pc_form_00", "b_pc_form_01", "b_pc_form_02", "b_0000", "b_poise010", "b_p0000"})
        tree.put(std::string(m) + ".ncap.lz", Lz(fixture_sys3d::Ncap({2004})));
    tree.put("b_m012.ncap.lz", Lz(fixture_sys3d::Ncap({101})));
}

void BM_BattleStageFrame(benchmark::State& state)
{
    GlTestContext gl(800, 480);
    if (!gl.ok()) {
        state.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    orvtest::ScratchDataTree tree("orv-bench-stage");
    WriteData(tree);
    ds::g_FileDivideLoader.initialize();
    orvtool::BattleParamDesc d;
    for (s32 i = 0; i < 5; ++i) {
        orvtool::Bytes row(24, 0);
        // Byte 13 is the high byte of the little-endian value at byte 12, so 0x10 there makes
        // 0x1000, which is 4096 or a model size of 1.0.
        row[13] = 0x10;
        d.characterRows.push_back(row);
    }
    for (auto& table : d.weapons) {
        for (s32 k = 0; k < 23; ++k) {
            orvtool::WeaponRowDesc w;
            w.word = 10;
            table.push_back(w);
        }
    }
    // parse() is handed just a span, so this vector, like the monsters' one below, stays in scope
    // until after the tables are cleared at the end.
    const std::vector<u8> params = orvtool::WriteBattleParamPack(d);
    btl::BattleParameter::instance().parse(ByteSpan(params.data(), params.size()));
    orvtool::MonsterChainDesc chain;
    orvtool::MonsterDesc slime;
    slime.id = 5;
    slime.modelNumber = 12;
    chain.monsters = {slime};
    const std::vector<u8> monsters = orvtool::WriteMonsterPack(chain);
    MonsterManager::instance().parse(ByteSpan(monsters.data(), monsters.size()));

    btl::BattleDisplay display;
    display.initialize(3, 0);
    // initialize() leaves the camera at the opening's start; the frames are timed from the
    // standard view instead.
    display.camera().toStandardCamera();
    btl::CharacterMngPlayerPort port;
    btl::PlayerModelServices services;
    services.conditionFlag = [](s32, s32) { return false; };
    services.port = &port;
    btl::PlayerModel models(services);
    pl::Player record{-1};
    btl::BattlePlayer members[5];
    for (int i = 0; i < 5; ++i) {
        members[i].partyData = &record;
        members[i].characterId = i;
        members[i].partyPosition = static_cast<s16>(i);
        // The five members stand 16 apart in a row centred on x = 0, from -32 to 32, at z = 50.
        members[i].position = {(i - 2) * 16 * kFx, 0, 50 * kFx};
        models.buildModelNow(members[i], false);
        members[i].pendingModelState = 1;
        models.onModelStateRequest(members[i]);
    }
    btl::ScopedMonsterModels monsterModels;
    btl::BattleMonster foes[6];
    for (int i = 0; i < 6; ++i) {
        foes[i].mbSetup(MonsterManager::instance().findMonster(5));
        // Two rows of three: foe 4 gets x = (4 % 3 - 1) * 25 = 0 and z = -30 - 20 * (4 / 3) = -50.
        foes[i].homePosition = {(i % 3 - 1) * 25 * kFx, 0, (-30 - 20 * (i / 3)) * kFx};
        foes[i].mbCreateModel();
    }

    u32 frame = 0;
    for (auto _ : state) {
        // A shake of 20 frames starts on frames 0, 30, 60 and so on, so the average covers both
        // shaken and still frames.
        if (frame++ % 30 == 0) display.camera().startShake(20, 2 * kFx, kFx);
        gl.BeginFrame();
        // The drawing state is global and would carry over from the previous frame, so it is reset
        // first; 3D drawing is enabled after the resets so that none of them can undo it.
        glDisable(GL_ALPHA_TEST);
        Geo3dResetState();
        Emu3dGlobalReset();
        GxResetAllState();
        Main2dResetBgAffine();
        Set3dDrawEnabled(true);
        for (btl::BattlePlayer& m : members) {
            // Moves the members a quarter unit per frame so that applyPosition() has a new height
            // to apply: a count of 7 gives 7168, or 1.75, and the height wraps at 5.
            m.position.y = static_cast<Fixed32>((frame % 20) * kFx / 4);
            models.applyPosition(m);
            models.stepMotion(m);
        }
        for (btl::BattleMonster& f : foes) f.mbUpdateModel();
        CCharacterMng::instance().update();
        display.updateCamera();
        display.drawMain(false);
        // Waits until GL has carried out the commands, so the drawing is inside the measured time
        // and not just its submission.
        glFinish();
    }
    // The models are given back while the display and the managers they came from are still up.
    for (auto& m : members) models.releaseModel(m);
    for (auto& f : foes) f.mbReleaseModel();
    display.terminate();
    display.deleteScenes();
    MonsterManager::instance().unload();
    btl::BattleParameter::instance().clear();
    ds::g_FileDivideLoader.destroy();
}
BENCHMARK(BM_BattleStageFrame)->Unit(benchmark::kMicrosecond);

void BM_BattleCameraShakeStep(benchmark::State& state)
{
    btl::BattleCamera cam;
    cam.reset();
    cam.toStandardCamera();
    for (auto _ : state) {
        // A negative count means the shake has run out; restarting it at once keeps the timed step
        // on the shaking path.
        if (cam.shakeFrames() < 0) cam.startShake(30, 2 * kFx, kFx);
        cam.update();
        benchmark::DoNotOptimize(cam.view());
    }
}
BENCHMARK(BM_BattleCameraShakeStep);

}  // namespace

