// What the object base answers for a kind that supplies no placement or visibility of its own:
// shown, every placement call ignored, and the object's state and commands left as they were.
#include <gtest/gtest.h>

#include "tests/efcfords/eld_fixture.h"

namespace {

using namespace eldtest;

constexpr Fixed32 kUntouched = 0x1234;

TEST_F(ServerTest, AKindWithoutPlacementIsShownAndIgnoresEveryPlacementCall)
{
    add({TestRecord(0)});
    eld::IObject* o = server.createObject(0, 0);
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->pushCommand(eld::CMD_WAIT_ACTIVE));
    const u32 state = o->state();
    const u32 commands = o->commandCount();

    o->setVisible(false);
    EXPECT_TRUE(o->isVisible());

    const Fixed32 x = 4096, y = -8192, z = 12288;
    const FixedVec3 v{4096, 8192, -4096};
    const AngleIndex ax = 0x4000, ay = 0x2000, az = 0x1000;
    const u32 angles[3] = {0x4000, 0x2000, 0x1000};
    FixedMatrix43 m{};
    Matrix43Identity(&m);
    m.m[3][0] = 4096;
    o->setPosition(&x, &y, &z);
    o->setPosition(&v);
    o->setRotation(&ax, &ay, &az);
    o->setRotation(angles);
    o->setRotation(&m);
    o->setScale(&x, &y, &z);
    o->setScale(&v);

    // The read-backs write nothing: each out-value keeps what the caller put there.
    Fixed32 px = kUntouched, py = kUntouched + 1, pz = kUntouched + 2;
    o->getPosition(&px, &py, &pz);
    EXPECT_EQ(px, kUntouched);
    EXPECT_EQ(py, kUntouched + 1);
    EXPECT_EQ(pz, kUntouched + 2);
    FixedVec3 scale{kUntouched + 3, kUntouched + 4, kUntouched + 5};
    o->getScale(&scale);
    EXPECT_EQ(scale.x, kUntouched + 3);
    EXPECT_EQ(scale.y, kUntouched + 4);
    EXPECT_EQ(scale.z, kUntouched + 5);

    EXPECT_EQ(o->state(), state);
    EXPECT_EQ(o->commandCount(), commands);
    EXPECT_EQ(o->peekCommand(), eld::CMD_WAIT_ACTIVE);
}

}  // namespace
