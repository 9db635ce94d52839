// The decant learning rule (the decant count and its cap, the partner pairs), the tests
// before an offer, the presenter's texture name, its sinking and fading, and the sequencer.
#include <gtest/gtest.h>

#include <string>

#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/user/egs/staging_fixture.h"
#include "tests/user/world/state/menu/page/item_tables_fixture.h"
#include "user/egs/character_mng.h"
#include "user/world/state/user/menu/page/decant/decant_learning.h"
#include "user/world/state/user/menu/page/decant/decant_presentation.h"

namespace {

using namespace itemtest;

// Drives the two halves of a decant, the learning and the show. The learning tests call free
// functions on party members and read the result from their ability flags and count byte. The
// presentation tests step a sequencer through prepareAll, startAll and update; its presenter holds
// a character model, or -1 for none, and derives place and opacity from a frame counter. They
// bring the presenter to ready before startAll, either by setting its flag or by calling update
// once no load is pending.
class DecantTest : public ItemTablesTest {};

TEST_F(DecantTest, PartnersLearnTogetherAndOnlyTheLearnerCounts)
{
    // Pairing works both ways, 0 with 1 and 4 with 5, so each pair is listed from both sides; 2, 3
    // and 6 learn alone.
    const struct {
        s32 learner;
        s32 partner;  // -1: nobody else learns
    } cases[] = {{0, 1}, {1, 0}, {4, 5}, {5, 4}, {2, -1}, {3, -1}, {6, -1}};
    const common::EfficacyRecord& efficacy = world::mssDecantEfficacy(kDecant);
    for (const auto& c : cases) {
        clearParty();
        pl::PlayerParty& party = pl::PlayerParty::instance();
        // The flags are cleared for each case, or the ability learned in the case before would
        // pass for a partner's. The counts must restart too: member 0 counts as learner in the
        // first case and has to read 0 as partner in the second.
        for (s32 id = 0; id < 7; ++id) party.getPlayer(static_cast<u32>(id))->getAbilityFlags().forget(kDecantAbility);
        pl::Player* learner = party.getPlayer(static_cast<u32>(c.learner));
        world::mssLearnDecantAbility(learner, efficacy);
        EXPECT_EQ(learner->getRecordByte1(), 1) << c.learner;
        for (s32 id = 0; id < 7; ++id) {
            pl::Player* p = party.getPlayer(static_cast<u32>(id));
            const bool learns = id == c.learner || id == c.partner;
            EXPECT_EQ(p->getAbilityFlags().test(kDecantAbility), learns) << c.learner << " -> " << id;
            if (id != c.learner) {
                EXPECT_EQ(p->getRecordByte1(), 0) << id;
            }
        }
    }
}

TEST_F(DecantTest, TheDecantCountStopsAt255)
{
    // Starting one below the cap shows both sides of it: 254 becomes 255, and the next decant
    // leaves 255 instead of wrapping to 0.
    pl::Player* p = pl::PlayerParty::instance().getPlayer(2);
    p->getRecordByte1() = 254;
    world::mssLearnDecantAbility(p, world::mssDecantEfficacy(kDecant));
    EXPECT_EQ(p->getRecordByte1(), 255);
    world::mssLearnDecantAbility(p, world::mssDecantEfficacy(kDecant));
    EXPECT_EQ(p->getRecordByte1(), 255);
}

TEST_F(DecantTest, OffersNeedAPresentMemberTheSchoolAbilityAndAnUnknownAbility)
{
    // Joining comes first because an absent member is refused whatever the item. Ability 13 is
    // then taken away, so that the refusal of the school decant can be put down to it alone.
    pl::Player* p = pl::PlayerParty::instance().join(2, 0);
    p->getAbilityFlags().forget(13);
    p->getAbilityFlags().forget(kDecantAbility);
    EXPECT_TRUE(world::mssDecantCanLearn(p, kDecant));
    EXPECT_FALSE(world::mssDecantCanLearn(p, kSchoolDecant));
    p->getAbilityFlags().learnForced(13);
    EXPECT_TRUE(world::mssDecantCanLearn(p, kSchoolDecant));
    // Whether the ability is already known is a separate question from whether the member can
    // learn, so a caller has to ask both.
    EXPECT_FALSE(world::mssDecantAlreadyLearned(p, kDecant));
    p->getAbilityFlags().learnForced(kDecantAbility);
    EXPECT_TRUE(world::mssDecantAlreadyLearned(p, kDecant));
    // An item that is no decant stops the program here instead of answering false, so callers must
    // pass a decant.
    EXPECT_DEATH(world::mssDecantAlreadyLearned(p, kPotion), "Invalid Data");
}

// Items 9100 to 9103, and no others, ask the learner to know ability 13 first.
TEST_F(DecantTest, OnlyItems9100To9103NeedAbility13)
{
    pl::Player* p = pl::PlayerParty::instance().join(2, 0);
    const struct {
        u16 item;
        bool needs13;
    } cases[] = {{kDecant, false}, {9099, false}, {kSchoolDecant, true}, {9102, true}, {kLastSchoolDecant, true},
                 {kDecantAfterSchools, false}};
    // Each item is asked twice. Without ability 13 the answer is the opposite of needs13; with it
    // every item is allowed, so knowing 13 does not block an ordinary decant. The forget is needed
    // because the previous round left 13 learned.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        p->getAbilityFlags().forget(13);
        EXPECT_EQ(world::mssDecantCanLearn(p, c.item), !c.needs13);
        p->getAbilityFlags().learnForced(13);
        EXPECT_TRUE(world::mssDecantCanLearn(p, c.item));
    }
}

TEST(DecantPresenter, TextureNamesArePaddedWithBlanks)
{
    // The number is right-aligned in three columns after the "o": 7 gets two blanks, 42 one and
    // 123 none, and 0 still prints its digit.
    const struct {
        u32 number;
        const char* name;
    } cases[] = {{7, "o  7"}, {42, "o 42"}, {123, "o123"}, {0, "o  0"}};
    for (const auto& c : cases) {
        char name[16];
        world::mssDecantTextureName(c.number, name);
        EXPECT_STREQ(name, c.name);
    }
}

TEST(DecantPresenter, SinksAndFadesOverTwentyFrames)
{
    // In 4096ths, y falls from 14.4 by 5.4 and z from 27.0 to 0, in proportion to c out of 20.
    // Divisions drop the fraction: at c = 1, y is 58982 - 1105 = 57877 and alpha is 31 - 31 / 20 =
    // 30; at c = 10, alpha is 31 - 310 / 20 = 16.
    const struct {
        u32 c;
        Fixed32 y, z;
        u32 alpha;
    } cases[] = {
        {0, 58982, 110592, 31},
        {1, 58982 - 22118 / 20, 110592 - 110592 / 20, 30},
        {10, 58982 - 22118 / 2, 110592 / 2, 16},
        {20, 58982 - 22118, 0, 0},
    };
    for (const auto& c : cases) {
        Fixed32 y = 0, z = 0;
        u32 alpha = 0;
        world::DAPresenter::placeAt(c.c, 20, &y, &z, &alpha);
        EXPECT_EQ(y, c.y) << c.c;
        EXPECT_EQ(z, c.z) << c.c;
        EXPECT_EQ(alpha, c.alpha) << c.c;
    }
}

TEST(DecantPresenter, PrepareAllOnAReadyPresentationChangesNothing)
{
    world::DecantPresentation p;
    world::DAPresenter& presenter = p.presenter();
    // With the ready bit set beforehand, prepareAll asks for no model, so the sequencer can be run
    // here without the character manager.
    presenter.flags = world::IDecantActor::kReady;
    p.prepareAll({0, 0, kDecant});
    EXPECT_EQ(p.state(), world::DecantPresentation::kIdle);
    EXPECT_EQ(presenter.step, world::IDecantActor::kStepIdle);
    EXPECT_EQ(presenter.model(), -1);
    // Started, the presenter runs its twenty frames and the sequencer goes idle by itself.
    p.startAll({0, 0, kDecant});
    EXPECT_EQ(p.state(), world::DecantPresentation::kPlaying);
    int frames = 0;
    // The bound of 100 makes a sequencer that does not finish fail the count below rather than
    // hang the test.
    while (p.state() == world::DecantPresentation::kPlaying && frames < 100) {
        p.update();
        ++frames;
    }
    // The extra frame is the closing one: twenty updates use counts 0 to 19, and the twenty-first
    // reaches 20, marks the presenter done and lets the sequencer go idle.
    EXPECT_EQ(frames, 21);
    EXPECT_TRUE(presenter.isDone());
    EXPECT_EQ(p.current(), -1);
}

// An actor that keeps the base's behaviour: start and begin only set the running bit; update,
// the readiness check and the animation leave every field as it was.
TEST(DecantPresenter, TheBaseActorsStartAndBeginOnlySetRunning)
{
    struct Plain : world::IDecantActor {
        void prepare(const world::DecantParams&) override {}
        void reset() override {}
    };
    Plain a;
    // Every field gets a nonzero value first, so a base method that cleared or advanced one would
    // show.
    a.flags = world::IDecantActor::kReady | world::IDecantActor::kDone;
    a.counter = 3;
    a.duration = 9;
    a.step = world::IDecantActor::kStepLoading;
    world::IDecantActor& actor = a;
    actor.update();
    actor.checkReady();
    actor.animate();
    EXPECT_EQ(a.flags, world::IDecantActor::kReady | world::IDecantActor::kDone);
    EXPECT_EQ(a.counter, 3);
    EXPECT_EQ(a.duration, 9);
    EXPECT_EQ(a.step, world::IDecantActor::kStepLoading);
    actor.start({0, 0, kDecant});
    // The running bit is added to the flags; ready and done from before stay set.
    EXPECT_EQ(a.flags, world::IDecantActor::kReady | world::IDecantActor::kDone | world::IDecantActor::kRunning);
    Plain b;
    static_cast<world::IDecantActor&>(b).begin();
    EXPECT_EQ(b.flags, world::IDecantActor::kRunning);
    EXPECT_EQ(b.step, world::IDecantActor::kStepIdle);
}


// The presenter over a real character: the decant's efficacy names texture 7, so the model
// "o500" comes with the texture set "o  7".
class DecantPresenterModelTest : public ItemTablesTest {
protected:
    void SetUp() override
    {
        ItemTablesTest::SetUp();
        // The shared loaders are restarted so that no request left by an earlier test gets mixed
        // with the presenter's.
        ds::g_FileDivideLoader.destroy();
        ds::g_FileDivideLoader.initialize();
        TexDivideLoader::instance().tdlCancelAll();
        for (const char* shadow : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            put(shadow, stagetool::FlatQuadModel(0x7FFF, 4096, 0));
        put("o500.nmdp.lz", staging_fixture::Model());
        put("o  7.ntxp.lz", staging_fixture::Texture());
        // The manager gets four character slots, the number a later test fills to leave the
        // presenter without a model.
        characters().initialize(&scene_, nullptr, 4);
    }
    void TearDown() override
    {
        // The characters go first, while the loader and the base fixture's files they may still be
        // using exist.
        characters().terminate();
        ds::g_FileDivideLoader.destroy();
        TexDivideLoader::instance().tdlCancelAll();
        ItemTablesTest::TearDown();
    }
    static CCharacterMng& characters() { return CCharacterMng::instance(); }
    // Runs the loaders and the character manager until nothing is loading.
    static void finishLoads()
    {
        // Each round drains the file loader, flushes the textures and lets the manager take up
        // what arrived, which may start further loads. Both bounds keep a load that does not end
        // from hanging the test.
        for (int round = 0; round < 3 && characters().isAnyLoading(); ++round) {
            for (int i = 0; i < 1000 && !ds::g_FileDivideLoader.isIdle(); ++i) ds::g_FileDivideLoader.update();
            TexDivideLoader::instance().tdlFlush();
            characters().update();
        }
    }
    static void expectPlaced(s32 model, Fixed32 y, Fixed32 z, s32 alpha)
    {
        FixedVec3 p{};
        characters().getPosition(model, &p);
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, y);
        EXPECT_EQ(p.z, z);
        EXPECT_EQ(characters().getAlphaRaw(model), alpha);
    }
    ds::sys3d::Scene scene_;
};

// Preparing loads the presenter hidden and waits for the load; started, it stands shown and
// opaque at (0, 14.4, 27.0) with its shadow off, sinks 5.4 and comes 27.0 nearer while it fades
// over twenty frames, and is hidden on the frame after; the reset deletes it.
TEST_F(DecantPresenterModelTest, ThePresenterLoadsHiddenThenSinksAndFadesInViewForTwentyFrames)
{
    world::DecantPresentation show;
    world::DAPresenter& presenter = show.presenter();
    show.prepareAll({0, 0, kDecant});
    // The id is kept in a local because the presenter's own becomes -1 on reset, and the deleted
    // model still has to be looked up afterwards.
    const s32 model = presenter.model();
    ASSERT_GE(model, 0);
    EXPECT_TRUE(characters().isHidden(model));
    ASSERT_TRUE(characters().isAnyLoading());
    show.update();
    EXPECT_FALSE(presenter.isReady()) << "still loading";
    EXPECT_EQ(show.state(), world::DecantPresentation::kPreparing);
    // This completes the loads in the manager, but the presenter learns of it in the following
    // update, where preparing also ends.
    finishLoads();
    ASSERT_FALSE(characters().isAnyLoading());
    show.update();
    ASSERT_TRUE(show.allReady());
    EXPECT_EQ(show.state(), world::DecantPresentation::kIdle) << "preparing ends by itself once all are ready";
    EXPECT_TRUE(characters().isModelReady(model)) << "model o500";
    EXPECT_TRUE(characters().isTextureReady(model)) << "texture o  7";
    EXPECT_TRUE(characters().isHidden(model)) << "not shown before it starts";

    show.startAll({0, 0, kDecant});
    EXPECT_FALSE(characters().isHidden(model));
    EXPECT_EQ(characters().record(model)->shadow.mode, ds::sys3d::CShadowObject::MODE_OFF) << "no shadow";
    // Starting already places the model at count 0, before any update has run.
    expectPlaced(model, 58982, 110592, 31);
    // The first update places count 0 once more, so after update c + 1 the model stands at count
    // c. At c = 19, alpha is 31 - 589 / 20 = 2, still faintly visible.
    for (u32 c = 0; c < 20; ++c) {
        SCOPED_TRACE(c);
        show.update();
        expectPlaced(model, 58982 - static_cast<Fixed32>(c) * 22118 / 20, 110592 - static_cast<Fixed32>(c) * 110592 / 20,
                     31 - static_cast<s32>(c) * 31 / 20);
        EXPECT_FALSE(characters().isHidden(model));
    }
    // Count 20 equals the duration: the model takes its end place with alpha 0 and is hidden in
    // the same update.
    show.update();
    EXPECT_TRUE(presenter.isDone());
    EXPECT_TRUE(characters().isHidden(model));
    expectPlaced(model, 58982 - 22118, 0, 0);
    show.resetAll();
    EXPECT_EQ(presenter.model(), -1);
    EXPECT_EQ(characters().getName(model), nullptr) << "the model is deleted";
}

// With every character slot taken the presenter gets no model: it says so on standard output
// and still plays its twenty frames.
TEST_F(DecantPresenterModelTest, WithoutAModelThePresenterSaysSoAndKeepsItsTiming)
{
    // The loads are finished before the presenter asks, so what it meets is a full manager and not
    // one that is still busy.
    for (int i = 0; i < 4; ++i) ASSERT_GE(characters().setCharacterAsyncWithTexture("o500", "o  7", 0), 0);
    finishLoads();
    world::DecantPresentation show;
    show.prepareAll({0, 0, kDecant});
    const std::string printed = console();
    EXPECT_NE(printed.find("プレゼンターのモデル生成に失敗\n"), std::string::npos) << printed;
    EXPECT_EQ(show.presenter().model(), -1);
    // With no model there is nothing to wait for, so a single update makes the presenter ready.
    show.update();
    ASSERT_TRUE(show.allReady());
    show.startAll({0, 0, kDecant});
    int frames = 0;
    while (show.state() == world::DecantPresentation::kPlaying && frames < 100) {
        show.update();
        ++frames;
    }
    EXPECT_EQ(frames, 21);
    EXPECT_TRUE(show.presenter().isDone());
}

// A member who is not in the party cannot learn from a decant.
TEST_F(DecantTest, AnAbsentMemberCannotLearn)
{
    // Records exist for members outside the party too, and the same pointer is used before and
    // after joining, so presence is the one thing that changes between the two answers.
    pl::Player* away = pl::PlayerParty::instance().getPlayer(3);
    ASSERT_FALSE(away->isActive());
    EXPECT_FALSE(world::mssDecantCanLearn(away, kDecant));
    pl::PlayerParty::instance().join(3, 1);
    EXPECT_TRUE(world::mssDecantCanLearn(away, kDecant));
}

// An efficacy that teaches no ability (id 0) still counts the decant but teaches nothing, to
// the learner or to its partner.
TEST_F(DecantTest, AnEfficacyTeachingNoAbilityOnlyCounts)
{
    const common::EfficacyRecord* none = common::EfficacyData::instance().find(kPotionEfficacy);
    ASSERT_NE(none, nullptr);
    ASSERT_EQ(none->abilityId(), 0u);
    pl::PlayerParty& party = pl::PlayerParty::instance();
    // Members 4 and 5 are partners, so one call covers both the learner's path and the partner's.
    pl::Player* learner = party.getPlayer(4);
    pl::Player* partner = party.getPlayer(5);
    // Flag 0 is cleared first, since teaching id 0 like any other ability would set it and be
    // caught below.
    learner->getAbilityFlags().forget(0);
    partner->getAbilityFlags().forget(0);
    world::mssLearnDecantAbility(learner, *none);
    EXPECT_EQ(learner->getRecordByte1(), 1);
    EXPECT_FALSE(learner->getAbilityFlags().test(0));
    EXPECT_FALSE(partner->getAbilityFlags().test(0));
}

}  // namespace
