// The decant learning rule (the decant count and its cap, the partner pairs), the tests
// before an offer, the presenter's texture name, its sinking and fading, and the sequencer.
#include <gtest/gtest.h>

#include "tests/user/world/state/menu/page/item_tables_fixture.h"
#include "user/world/state/user/menu/page/decant/decant_learning.h"
#include "user/world/state/user/menu/page/decant/decant_presentation.h"

namespace {

using namespace itemtest;

class DecantTest : public ItemTablesTest {};

TEST_F(DecantTest, PartnersLearnTogetherAndOnlyTheLearnerCounts)
{
    const struct {
        s32 learner;
        s32 partner;  // -1: nobody else learns
    } cases[] = {{0, 1}, {1, 0}, {4, 5}, {5, 4}, {2, -1}, {3, -1}, {6, -1}};
    const common::EfficacyRecord& efficacy = world::mssDecantEfficacy(kDecant);
    for (const auto& c : cases) {
        clearParty();
        pl::PlayerParty& party = pl::PlayerParty::instance();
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
    pl::Player* p = pl::PlayerParty::instance().getPlayer(2);
    p->getRecordByte1() = 254;
    world::mssLearnDecantAbility(p, world::mssDecantEfficacy(kDecant));
    EXPECT_EQ(p->getRecordByte1(), 255);
    world::mssLearnDecantAbility(p, world::mssDecantEfficacy(kDecant));
    EXPECT_EQ(p->getRecordByte1(), 255);
}

TEST_F(DecantTest, OffersNeedAPresentMemberTheSchoolAbilityAndAnUnknownAbility)
{
    pl::Player* p = pl::PlayerParty::instance().join(2, 0);
    p->getAbilityFlags().forget(13);
    p->getAbilityFlags().forget(kDecantAbility);
    EXPECT_TRUE(world::mssDecantCanLearn(p, kDecant));
    EXPECT_FALSE(world::mssDecantCanLearn(p, kSchoolDecant));
    p->getAbilityFlags().learnForced(13);
    EXPECT_TRUE(world::mssDecantCanLearn(p, kSchoolDecant));
    EXPECT_FALSE(world::mssDecantAlreadyLearned(p, kDecant));
    p->getAbilityFlags().learnForced(kDecantAbility);
    EXPECT_TRUE(world::mssDecantAlreadyLearned(p, kDecant));
    EXPECT_DEATH(world::mssDecantAlreadyLearned(p, kPotion), "Invalid Data");
}

TEST(DecantPresenter, TextureNamesArePaddedWithBlanks)
{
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
    presenter.flags = world::IDecantActor::kReady;
    p.prepareAll({0, 0, kDecant});
    EXPECT_EQ(p.state(), world::DecantPresentation::kIdle);
    EXPECT_EQ(presenter.step, world::IDecantActor::kStepIdle);
    EXPECT_EQ(presenter.model(), -1);
    // Started, the presenter runs its twenty frames and the sequencer goes idle by itself.
    p.startAll({0, 0, kDecant});
    EXPECT_EQ(p.state(), world::DecantPresentation::kPlaying);
    int frames = 0;
    while (p.state() == world::DecantPresentation::kPlaying && frames < 100) {
        p.update();
        ++frames;
    }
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
    EXPECT_EQ(a.flags, world::IDecantActor::kReady | world::IDecantActor::kDone | world::IDecantActor::kRunning);
    Plain b;
    static_cast<world::IDecantActor&>(b).begin();
    EXPECT_EQ(b.flags, world::IDecantActor::kRunning);
    EXPECT_EQ(b.step, world::IDecantActor::kStepIdle);
}

}  // namespace
