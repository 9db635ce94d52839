// A member's cast motion in the running battle: for a double cast (command 17) the cast kind
// is 6 for a spell of type 0 and 5 for any other, and the kind's record gives the motion of
// the member's character; any other command is its own kind.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "system/ds/vram/ds_tex_div_loader.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/battle/battle_param_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "tools/staging/figure_model.h"
#include "user/battle/motion_action/motion_action.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/player_model/player_model.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using battletest::BattleRunTest;

constexpr s32 kLeaderCharacter = 0;
constexpr s16 kBlackKindMotion = 4004, kWhiteKindMotion = 4005, kOwnKindMotion = 4006, kOtherCharacterMotion = 122;
constexpr u32 kDoubleCast = 17, kBlackKind = 5, kWhiteKind = 6, kOwnKind = 9;
constexpr u16 kMotionFrames = 20;  // as long as the sample's other member motions
constexpr int kLoadFrames = 240;

// Cast records for kinds 5, 6 and 9 (another character's motion set apart in each), and the
// members' common motions with the cast motions.
class CastMotionTest : public BattleRunTest {
public:
    void writeData() override
    {
        orvtool::BattleParamDesc d = orvtool::SampleBattleParamDesc();
        const std::pair<u32, s16> kinds[] = {
            {kBlackKind, kBlackKindMotion}, {kWhiteKind, kWhiteKindMotion}, {kOwnKind, kOwnKindMotion}};
        for (const auto& [kind, motion] : kinds) {
            orvtool::CommandPresentationDesc record;
            record.command = static_cast<s16>(kind);
            record.preparation[kLeaderCharacter] = motion;
            record.preparation[kLeaderCharacter + 1] = kOtherCharacterMotion;
            d.abilityStaging.push_back(orvtool::CommandPresentationRecord(record));
        }
        put("battle_parameter.chain.lz", orvtool::WriteBattleParamFile(d));
        std::vector<std::pair<s32, stagetool::FigurePose>> motions;
        // The sample's common member motions, then the cast motions.
        const s32 ids[] = {2001, 2002, 2003, 2004, 1115, 107, 99, 98, 100, 79, 1132, 2005, 2006, 62,
                           kBlackKindMotion, kWhiteKindMotion, kOwnKindMotion, kOtherCharacterMotion};
        for (s32 id : ids) {
            motions.emplace_back(id, stagetool::FigurePose::Still);
        }
        put("b_p_common.ncap.lz", orvtool::LzCompress(stagetool::FigureMotions(motions, kMotionFrames)));
    }
};

TEST_F(CastMotionTest, TheCastMotionComesFromTheRecordOfTheCommandsCastKind)
{
    struct Case {
        const char* name;
        u32 command;
        u32 spell;
        s32 motion;
    };
    const Case cases[] = {
        {"double cast, spell type 0", kDoubleCast, static_cast<u32>(orvtool::kSampleCure), kWhiteKindMotion},
        {"double cast, spell type 1", kDoubleCast, static_cast<u32>(orvtool::kSampleFire), kBlackKindMotion},
        {"a command of its own kind", kOwnKind, static_cast<u32>(orvtool::kSampleCure), kOwnKindMotion},
    };
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* p = run.party.findById(kLeaderCharacter);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getCharacterId(), kLeaderCharacter);
    for (int i = 0; i < kLoadFrames && !(p->displayState == btl::PlayerModel::kReady && p->modelIndex >= 0); ++i) {
        stepFrame(run);
        TexDivideLoader::instance().tdlFlush();
    }
    ASSERT_EQ(p->displayState, btl::PlayerModel::kReady);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p->startMotion(2004, true, 0);
        p->currentAction.command = c.command;
        p->currentAction.ability = c.spell;
        p->setMotionRequest(btl::MotionActionSet::kMagic);
        run.presentation->playerModels().stepMotion(*p);
        EXPECT_EQ(p->getMotionId(), c.motion);
        p->setMotionRequest(btl::MotionActionSet::kIdle);
        run.presentation->playerModels().stepMotion(*p);
    }
    run.end();
}

}  // namespace
