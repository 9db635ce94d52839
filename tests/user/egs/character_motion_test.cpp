// Character motions, rotations and joints.
#include <gtest/gtest.h>

#include <string>

#include "tests/user/egs/character_fixture.h"

namespace {

using staging_fixture::CharacterTest;

// Drives one character, and sometimes a second, through motions, rotations and joints. SetUp
// writes nine motion files and creates the character whose index the tests use. A motion file goes
// into the shared motion pool under a name, its motions are then registered with the character by
// id, and startMotion picks one by that id for update() to advance. Asynchronous files reach the
// character only through an update after the loads finish.
class CharacterMotionTest : public CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        // File number i holds one motion with id 100 + i, so e03 holds 103. Files are added and
        // removed by name, but motions are queried and started by id.
        for (int i = 1; i <= 9; ++i) put("e0" + std::to_string(i) + ".ncap.lz", staging_fixture::Motion({100 + i}));
        start(4);
        a = mng->setCharacterSameName("p001", 0);
        // A fatal failure here keeps the test body from running, so no test works with an index of
        // -1.
        ASSERT_EQ(a, 0);
    }
    s32 a = -1;
};

TEST_F(CharacterMotionTest, ANinthMotionFileIsRefusedAndTheEightStay)
{
    // The ninth call is the one refused. Ids 101 to 108 stay registered and 109 never appears.
    for (int i = 1; i <= 9; ++i) mng->addMotion(a, ("e0" + std::to_string(i)).c_str());
    EXPECT_NE(console().find("Motion Num Max\n"), std::string::npos);
    EXPECT_EQ(mng->getMotionCount(a), 8);
    for (u32 id = 101; id <= 108; ++id) EXPECT_TRUE(mng->isMotionRegistered(a, id)) << id;
    EXPECT_FALSE(mng->isMotionRegistered(a, 109));
    // The refused file leaves no pool entry behind, and the character does not wait for it: its
    // motions still count as ready.
    EXPECT_EQ(mng->motionPool().find("e09"), -1);
    EXPECT_TRUE(mng->isMotionReady(a));
}

TEST_F(CharacterMotionTest, TwoCharactersShareAMotionAndEachKeepsItAfterTheOtherGoes)
{
    const s32 b = mng->setCharacterSameName("p001", 0);
    mng->addMotion(a, "e01");
    mng->addMotion(b, "e01");
    const s32 entry = mng->motionPool().find("e01");
    // A name that is not in the pool gives -1, so the index is checked before it is used to reach
    // the entry.
    ASSERT_GE(entry, 0);
    EXPECT_EQ(mng->motionPool().entry(entry)->useCount, 2);
    mng->deleteCharacter(a);
    EXPECT_EQ(mng->motionPool().entry(entry)->useCount, 1);
    EXPECT_TRUE(mng->isMotionRegistered(b, 101));
    // Starting and updating b's motion after a is gone shows that the data itself survived, not
    // just the count.
    mng->startMotion(b, 101, true, 0);
    mng->update();
    EXPECT_EQ(mng->getMotionId(b), 101);
}

TEST_F(CharacterMotionTest, AsynchronousMotionsAreRegisteredByTheUpdateAndFoundUnderTheirFolder)
{
    mng->addMotionAsync(a, "e02");
    EXPECT_FALSE(mng->isMotionReady(a));
    EXPECT_TRUE(mng->isAnyMotionLoading());
    // The pool entry exists as soon as the load is requested, and its name includes the folder. A
    // synchronous addMotion uses the bare name, such as "e01".
    EXPECT_GE(mng->motionPool().find("/MOTION/EVENT/e02"), 0);
    mng->update();
    EXPECT_FALSE(mng->isMotionRegistered(a, 102));
    finishLoads();
    mng->update();
    EXPECT_TRUE(mng->isMotionRegistered(a, 102));
    EXPECT_TRUE(mng->isMotionReady(a));
    // The bare name is not in the pool, so the manager prints the "but----" line and still removes
    // the entry found under its folder. For e07 neither name exists, and only the plain message
    // appears.
    mng->removeMotion(a, "e02");
    EXPECT_FALSE(mng->isMotionRegistered(a, 102));
    EXPECT_EQ(mng->motionPool().find("/MOTION/EVENT/e02"), -1);
    mng->removeMotion(a, "e07");
    const std::string& out = console();
    EXPECT_NE(out.find("e02 is not registered!! but----\n"), std::string::npos);
    EXPECT_NE(out.find("e07 is not registered!!\n"), std::string::npos);
}

TEST_F(CharacterMotionTest, StartingMotionsCrossFadesOnlyBetweenDifferentMotions)
{
    put("e10.ncap.lz", staging_fixture::Motion({1, 2}));
    mng->addMotion(a, "e10");
    // A character with no motion started counts as ended and has id -1. A bad index also gives -1
    // but answers false to isMotionEnd.
    EXPECT_TRUE(mng->isMotionEnd(a));
    EXPECT_EQ(mng->getMotionId(a), -1);
    const ds::sys3d::CMotionSet& set = mng->record(a)->motionSet;
    mng->startMotion(a, 1, true, 0);
    EXPECT_EQ(set.previous(), -1);
    // Going from motion 1 to motion 2 over 8 frames keeps the old motion as the previous one.
    // After 4 updates the ratio is 4 * 4096 / 8 = 2048, halfway to 4096.
    mng->startMotion(a, 2, true, 8);
    EXPECT_NE(set.previous(), -1);
    for (int i = 0; i < 4; ++i) mng->update();
    EXPECT_EQ(set.ratio(), 4 * 4096 / 8);
    // Restarting the motion that is already playing drops the previous one, even though 8 blend
    // frames are asked for.
    mng->startMotion(a, 2, false, 8);
    EXPECT_EQ(set.previous(), -1);
    EXPECT_EQ(mng->getMotionId(a), 2);
    mng->removeAllMotions(a);
    EXPECT_EQ(mng->getMotionCount(a), 0);
    EXPECT_EQ(mng->motionPool().find("e10"), -1);
}

TEST_F(CharacterMotionTest, RotationsWrapAndTheMatrixFollowsThePlacement)
{
    mng->setRotation(a, 0x9000, 0x0100, 0xFFFF);
    // Angles are 16 bits and wrap: 0x9000 + 0x8000 = 0x11000 keeps 0x1000, and 0xFFFF + 2 keeps 1.
    // The middle angle does not overflow and gives 0x0101.
    mng->addRotation(a, 0x8000, 0x0001, 0x0002);
    u16 x = 0, y = 0, z = 0;
    mng->getRotation(a, &x, &y, &z);
    EXPECT_EQ(x, 0x1000);
    EXPECT_EQ(y, 0x0101);
    EXPECT_EQ(z, 0x0001);
    const FixedVec3 p{4096, -8192, 12288};
    mng->setRotation(a, 0, 0, 0);
    mng->setPosition(a, &p);
    FixedMatrix43 m{};
    // The position shows up unchanged in the last matrix row, with no update needed between
    // setting it and reading the matrix.
    mng->getMatrix(a, &m);
    EXPECT_EQ(m.m[3][0], 4096);
    EXPECT_EQ(m.m[3][1], -8192);
    EXPECT_EQ(m.m[3][2], 12288);
    FixedVec3 back{};
    mng->getPosition(a, &back);
    EXPECT_EQ(back.y, -8192);
}

TEST_F(CharacterMotionTest, AJointNeverRegisteredGivesNothing)
{
    FixedMatrix43 out{};
    // A marker value: a failed lookup must leave the caller's matrix as it was.
    out.m[0][0] = 1234;
    EXPECT_FALSE(mng->getJointMatrix(a, "hand", &out, true));
    EXPECT_EQ(out.m[0][0], 1234);
    // Registering the same joint again takes another place instead of reusing the first, so twelve
    // calls fill the table and the thirteenth fails until the joints are cleared.
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(mng->registerJoint(a, "root"));
    EXPECT_FALSE(mng->registerJoint(a, "root"));
    mng->clearJoints(a);
    EXPECT_TRUE(mng->registerJoint(a, "root"));
}

}  // namespace

namespace {

// The character manager's dump prints its motion pool: the entries in index order with the
// references the characters hold.
TEST_F(CharacterMotionTest, TheDumpPrintsTheMotionPoolTheCharactersShare)
{
    const s32 b = mng->setCharacterSameName("p001", 0);
    mng->addMotion(a, "e01");
    mng->addMotion(b, "e01");
    mng->addMotion(b, "e02");
    mng->dumpMotionData();
    const std::string& all = console();
    // The console also holds earlier output, so the text is cut at the last start marker. If the
    // marker were absent, substr would throw and the test would fail.
    const std::string out = all.substr(all.rfind("=== start -> "));
    const std::string line = "----------------------------------\n";
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" check.
    EXPECT_EQ(out.rfind("=== start -> CMotionDataMng::dumpMotionData(). ===\n" + line, 0), 0u);
    // Each entry has a rule before and after it, which puts two rules between neighbours. The
    // count of 2 is a and b sharing e01; only b holds e02.
    EXPECT_NE(out.find(line + "INDEX : 0\nFLAG  : 0x1\nNAME  : e01\nUSE COUNT : 2\nMASS ID : -1\n" + line +
                       line + "INDEX : 1\nFLAG  : 0x1\nNAME  : e02\nUSE COUNT : 1\nMASS ID : -1\n" + line),
              std::string::npos);
    // The dump runs through to entry 31 and prints unused places too, with flag 0x0, an empty name
    // and count 0.
    EXPECT_NE(out.find("INDEX : 31\nFLAG  : 0x0\nNAME  : \nUSE COUNT : 0\nMASS ID : -1\n" + line +
                       "=== end -> CMotionDataMng::dumpMotionData(). ===\n"),
              std::string::npos);
}

}  // namespace
