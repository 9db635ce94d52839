// The sample tree's reader (monster party 33) fought through the running battle: on its turn
// it pages. The reader's model goes, the visitor's model and its paging motion load from the
// sample's files, the visitor comes forward at the centre of the stage with its motion playing
// while the camera circles it under the paging's name, goes back to the reader's place and
// fades out; then the visitor is gone, the reader's model is back, nobody was hurt, and the
// battle goes on until the party wins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/orv-mkdata/sample_tree_paging.h"
#include "user/battle/monster_action/game/visitor_symbol.h"
#include "user/battle/monster_action/shared_behaviors.h"
#include "user/battle/part/run_monster_actions.h"
#include "user/battle/part/run_player_actions.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/stage/battle_display.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/behavior/behavior_request.h"

namespace {

using battletest::BattleRunTest;
using btl::BABPaging;

constexpr s32 kPagingAction = 103;
constexpr Fixed32 kUnit = 4096;

class PagingRunTest : public BattleRunTest {
public:
    void SetUp() override
    {
        BattleRunTest::SetUp();
        btl::BattleOutsideData::instance().encounterId = orvtool::kSamplePagingParty;
    }
    // One frame as the game runs it: the battle's frame with the divided file loader, the
    // vertical blank's texture transfers, the fades.
    static void stepGameFrame(btl::BattleRun& run)
    {
        stepFrame(run);
        TexDivideLoader::instance().onVBlank();
        DGSFadeUpdate();
    }
};

bool SameView(const btl::CameraView& a, const btl::CameraView& b)
{
    return a.position.x == b.position.x && a.position.y == b.position.y && a.position.z == b.position.z &&
           a.target.x == b.target.x && a.target.y == b.target.y && a.target.z == b.target.z;
}

// What one paging showed, frame by frame.
struct PagingWatch {
    std::vector<s32> steps;               // the paging's steps in the order they came
    bool readerGoneWhileVisiting = true;  // the reader had no model while the visitor stood
    bool visitorLoaded = false;           // the visitor's model and texture came from the files
    bool motionRegistered = false;        // the visitor's paging motion came from its file
    bool motionPlayed = false;            // ... and played while it was presented
    bool shownAtCentre = false;           // shown, opaque, at the stage's centre
    bool cameraOnVisitor = false;         // the camera looked at the visitor's height
    bool namePresented = false;           // the fixed presentation showed the paging's name
    bool backAtReader = false;            // it went back to the reader's place before it faded
    s32 alphaAtRelease = -1;              // the visitor's alpha when it was released
    btl::CameraView before{};             // the battle camera before the presentation
    bool cameraSaved = false;
};

void watchFrame(btl::BattleRun& run, PagingWatch& w, btl::BaseBattleCharacter& reader)
{
    CCharacterMng& models = CCharacterMng::instance();
    const BABPaging& paging = run.presentation->monsterActions().actions().shared.paging;
    auto* visitor = dynamic_cast<btl::EventSymbolVisitor*>(run.presentation->monsterActions().battle().visitorSymbol());
    ASSERT_NE(visitor, nullptr);
    const btl::BattleEventSymbol& symbol = visitor->symbol();
    const btl::ActionPerformance& name = run.presentation->playerActions().actions().holder.performance();
    const s32 step = paging.state;
    if (w.steps.empty() || w.steps.back() != step) w.steps.push_back(step);
    const s32 index = symbol.characterIndex;
    switch (step) {
    case BABPaging::kVisitorLoading:
    case BABPaging::kVisitorMotion:
    case BABPaging::kPresenting:
    case BABPaging::kEffectsEnding:
    case BABPaging::kHolding:
        if (reader.modelIndex >= 0) w.readerGoneWhileVisiting = false;
        break;
    default: break;
    }
    if (step == BABPaging::kVisitorMotion && !w.cameraSaved) {
        w.before = run.presentation->display().camera().view();
        w.cameraSaved = true;
    }
    if (index >= 0 && models.isModelReady(index) && models.isTextureReady(index)) w.visitorLoaded = true;
    if (index >= 0 && models.isMotionRegistered(index, orvtool::kSampleVisitorMotion)) w.motionRegistered = true;
    if (step == BABPaging::kVisitorMotion || step == BABPaging::kPresenting) {
        if (name.state == btl::ActionPerformance::kShowing) {
            const FixedVec3 at = visitor->modelPosition();
            if (symbol.visible && models.getAlphaRaw(index) == BABPaging::kVisitorOpaque && at.x == 0 && at.y == 0 &&
                at.z == 0) {
                w.shownAtCentre = true;
            }
            if (models.getMotionId(index) == orvtool::kSampleVisitorMotion) w.motionPlayed = true;
            const btl::CameraView view = run.presentation->display().camera().view();
            if (view.target.x == 0 && view.target.y == btl::ActionPerformance::kFixedHeight * kUnit &&
                view.target.z == 0)
                w.cameraOnVisitor = true;
            if (name.nameMessage() == static_cast<s32>(orvtool::kSamplePagingName)) w.namePresented = true;
        }
    }
    if (step == BABPaging::kEffectsEnding && index >= 0) {
        const FixedVec3 at = visitor->modelPosition();
        const FixedVec3* home = reader.getHomePosition();
        w.backAtReader = home && at.x == home->x && at.y == home->y && at.z == home->z;
    }
    if (step == BABPaging::kHolding && index >= 0) w.alphaAtRelease = models.getAlphaRaw(index);
}

TEST_F(PagingRunTest, TheReaderPagesAndTheBattleGoesOnToTheWin)
{
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* reader = run.monsters.getSlot(0);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->getMonsterId(), orvtool::kSampleReader);
    std::vector<s32> partyHp;
    for (s32 slot = 0; slot < 5; ++slot) {
        btl::BaseBattleCharacter* p = run.characters.partySlot(slot);
        partyHp.push_back(p && p->active ? p->hp.current : -1);
    }

    btl::BattleBehavior& playback = run.presentation->playback();
    auto paging = [&] {
        const btl::BehaviorRequest* r = playback.request();
        return !playback.isFinished() && r && r->actor == reader && r->actionId == kPagingAction;
    };
    // The party waits until the reader's first paging is over.
    PagingWatch watch;
    int frame = 0;
    for (; frame < 4000 && !paging(); ++frame) stepGameFrame(run);
    ASSERT_TRUE(paging()) << "the reader never paged";
    for (; frame < 8000 && paging(); ++frame) {
        watchFrame(run, watch, *reader);
        if (HasFatalFailure()) return;
        stepGameFrame(run);
    }
    ASSERT_FALSE(paging()) << "the paging never ended";

    const std::vector<s32> order = {BABPaging::kLoading,       BABPaging::kFadingOut,       BABPaging::kVisitorLoading,
                                    BABPaging::kVisitorMotion, BABPaging::kPresenting,      BABPaging::kEffectsEnding,
                                    BABPaging::kHolding,       BABPaging::kModelsReturning, BABPaging::kFadingIn};
    EXPECT_EQ(watch.steps, order);
    EXPECT_TRUE(watch.readerGoneWhileVisiting);
    EXPECT_TRUE(watch.visitorLoaded);
    EXPECT_TRUE(watch.motionRegistered);
    EXPECT_TRUE(watch.motionPlayed);
    EXPECT_TRUE(watch.shownAtCentre);
    EXPECT_TRUE(watch.cameraOnVisitor);
    EXPECT_TRUE(watch.namePresented);
    {
        // The name as the battle part's message files give it, through the word-slot line.
        DGSMsd* abilities = DGSMsdLoad("morvo_ability.msd");
        DGSMsd* battle = DGSMsdLoad("morvo_battle.msd");
        ASSERT_NE(abilities, nullptr);
        ASSERT_NE(battle, nullptr);
        const char16_t* text = DGSGetText(orvtool::kSamplePagingName, 0, abilities);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string(text), u"Paging");
        DGSSetWord(0, text);
        char16_t line[64] = {};
        DGSGetFormattedText(line, 64, btl::ActionPerformance::kMessageQuickName, 0, battle);
        EXPECT_EQ(std::u16string(line), u"Paging");
        DGSMsdRelease(battle);
        DGSMsdRelease(abilities);
    }
    EXPECT_TRUE(watch.backAtReader);
    EXPECT_EQ(watch.alphaAtRelease, 0) << "the visitor fades out before it goes";

    // The end: the camera is the battle's again, the visitor is gone, the reader is back and
    // opaque, and nobody lost HP.
    ASSERT_TRUE(watch.cameraSaved);
    EXPECT_TRUE(SameView(run.presentation->display().camera().view(), watch.before));
    auto* visitor = dynamic_cast<btl::EventSymbolVisitor*>(run.presentation->monsterActions().battle().visitorSymbol());
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(visitor->symbol().characterIndex, -1);
    EXPECT_GE(reader->modelIndex, 0);
    EXPECT_EQ(reader->displayState, btl::BaseBattleCharacter::kModelReady);
    EXPECT_TRUE(reader->active);
    EXPECT_EQ(reader->hp.current, orvtool::kSampleReaderHp);
    for (s32 slot = 0; slot < 5; ++slot) {
        btl::BaseBattleCharacter* p = run.characters.partySlot(slot);
        EXPECT_EQ(p && p->active ? p->hp.current : -1, partyHp[static_cast<size_t>(slot)]) << slot;
    }

    // The battle goes on: the party fights the reader down.
    ASSERT_FALSE(run.system.isHalted());
    for (int i = 1; i <= 12000 && !run.system.isHalted(); ++i) {
        run.touch = (i % 2) == 0;
        fightForWaitingMembers(run);
        stepGameFrame(run);
    }
    ASSERT_TRUE(run.system.isHalted());
    EXPECT_EQ(LastBattleResult, 0u) << "won";
    run.end();
}

}  // namespace
