// Matrix state and stack of the geometry engine: no graphics context needed.
#include <gtest/gtest.h>

#include "platform/nitro/gfx3d/geo3d.h"

namespace {

// Row 3 of the 4x3 layout carries the translation and rows 0 to 2 stay identity. Values are raw
// fixed point with 4096 as one unit, so the small numbers many tests pass serve mainly as distinct
// marks for telling stored matrices apart.
FixedMatrix43 Translation(Fixed32 x, Fixed32 y, Fixed32 z)
{
    FixedMatrix43 m;
    Matrix43Identity(&m);
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Compares bit for bit, with no tolerance; this suits matrices that should come back from the
// stack exactly as they were stored.
bool Same(const FixedMatrix43& a, const FixedMatrix43& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (a.m[r][c] != b.m[r][c]) return false;
    return true;
}

class Geo3dStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The geometry state is global, so each test starts from a reset. Position mode is chosen
        // next because loads, pops and restores leave the current matrix alone in projection mode.
        Geo3dResetState();
        Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    }
};

TEST_F(Geo3dStackTest, PushPopAndRestoreReturnStoredEntries)
{
    const FixedMatrix43 a = Translation(1, 2, 3), b = Translation(4, 5, 6), c = Translation(7, 8, 9);
    Geo3dLoadMatrix43(&a);
    Geo3dPushMatrix();
    Geo3dLoadMatrix43(&b);
    Geo3dPushMatrix();
    Geo3dLoadMatrix43(&c);
    EXPECT_EQ(Geo3dGetState().stackDepth, 2u);

    Geo3dRestoreMatrix(2);  // two below the pointer: a; the pointer stays
    EXPECT_TRUE(Same(*Geo3dCurrentMatrix(), a));
    EXPECT_EQ(Geo3dGetState().stackDepth, 2u);

    // The stack holds a, b at depth 2. Popping one moves the pointer down to 1 and loads the entry
    // found there, b; the second pop reaches depth 0 and loads a.
    Geo3dPopMatrix(1);
    EXPECT_TRUE(Same(*Geo3dCurrentMatrix(), b));
    Geo3dPopMatrix(1);
    EXPECT_TRUE(Same(*Geo3dCurrentMatrix(), a));
    EXPECT_EQ(Geo3dGetState().stackDepth, 0u);

    Geo3dPushMatrix();
    Geo3dPushMatrix();
    Geo3dResetMatrixStack();
    EXPECT_EQ(Geo3dGetState().stackDepth, 0u);
}

TEST_F(Geo3dStackTest, ThirtyOnePushesFit)
{
    // Thirty-one is the largest depth that fits. The single pop of 31 then checks that a count
    // takes the pointer all the way back to the base.
    for (int i = 0; i < 31; ++i) Geo3dPushMatrix();
    EXPECT_EQ(Geo3dGetState().stackDepth, 31u);
    Geo3dPopMatrix(31);
    EXPECT_EQ(Geo3dGetState().stackDepth, 0u);
}

using Geo3dStackDeathTest = Geo3dStackTest;

TEST_F(Geo3dStackDeathTest, ThirtySecondPushStops)
{
    // The statement runs in a child process, so its pushes never reach the state of the parent.
    // The message is matched as a regular expression, hence the escaped brackets and parentheses.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 32; ++i) Geo3dPushMatrix();
        },
        ::testing::ExitedWithCode(1), "Failed assertion pStack < &stack\\[LENGTH\\(stack\\)\\]");
}

TEST_F(Geo3dStackDeathTest, PopBelowTheBaseStops)
{
    // With one entry stored, popping two would put the pointer one below the base.
    Geo3dPushMatrix();
    EXPECT_EXIT(Geo3dPopMatrix(2), ::testing::ExitedWithCode(1), "Failed assertion pStack >= stack");
}

TEST_F(Geo3dStackDeathTest, NegativePopAndRestoreOutsideStop)
{
    // A negative count moves the pointer upwards, so it is the upper bound that catches -40. The
    // restore runs on an empty stack, where one entry back already lies below the base.
    EXPECT_EXIT(Geo3dPopMatrix(-40), ::testing::ExitedWithCode(1), "Failed assertion pStack < &stack");
    EXPECT_EXIT(Geo3dRestoreMatrix(1), ::testing::ExitedWithCode(1), "Failed assertion pStack >= stack");
}

// Which commands change the current matrix in which mode.
struct ModeCase {
    const char* name;
    // A plain function pointer: the lambdas in the table capture nothing and carry their arguments
    // inside, reaching kOther as a namespace-scope constant.
    void (*command)();
    // True when the command still writes the current matrix in mode 0, projection.
    bool changesInMode0;
};

// Differs from both matrices the mode test loads, so a load or a multiply that takes effect shows
// as a change.
const FixedMatrix43 kOther = Translation(100, 200, 300);

// Pop and Restore use a count of 1 because the test pushes exactly one entry before running the
// command.
const ModeCase kModeCases[] = {
    {"Identity", [] { Geo3dIdentity(); }, false},
    {"LoadMatrix43", [] { Geo3dLoadMatrix43(&kOther); }, false},
    {"MultMatrix43", [] { Geo3dMultMatrix43(&kOther); }, false},
    {"Pop", [] { Geo3dPopMatrix(1); }, false},
    {"Restore", [] { Geo3dRestoreMatrix(1); }, false},
    {"Scale", [] { Geo3dScale(8192, 8192, 8192); }, true},
    {"Translate", [] { Geo3dTranslate(4096, 0, 0); }, true},
};

// Has no SetUp of its own, so the test body resets the state for each mode.
class Geo3dModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(Geo3dModeTest, ProjectionModeGuardsTheCurrentMatrix)
{
    for (s32 mode : {0, 1, 2, 3}) {
        Geo3dResetState();
        Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
        const FixedMatrix43 start = Translation(11, 22, 33);
        // Must differ from start: a Pop or Restore that works loads this entry, and equal values
        // would hide the change.
        const FixedMatrix43 stored = Translation(-5, -6, -7);
        Geo3dLoadMatrix43(&stored);
        Geo3dPushMatrix();
        Geo3dLoadMatrix43(&start);
        // The mode under test is set only after the load and push, which need position mode to
        // take effect.
        Geo3dMatrixMode(mode);
        GetParam().command();
        const bool changed = !Same(*Geo3dCurrentMatrix(), start);
        // Modes 1 and 2 let every listed command through; mode 3 is expected to behave like mode
        // 0, where just Scale and Translate get through.
        const bool positionMode = mode == 1 || mode == 2;
        EXPECT_EQ(changed, positionMode || GetParam().changesInMode0) << GetParam().name << " mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, Geo3dModeTest, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Geo3dStackTest, MultiplyAppliesTheGivenMatrixFirst)
{
    FixedMatrix43 scale;
    Matrix43Identity(&scale);
    scale.m[0][0] = 8192;  // x doubled
    const FixedMatrix43 move = Translation(4096, 0, 0);
    // Traced for x = 4096: doubled to 8192, then moved by 4096 to 12288, three units. The opposite
    // order would give (4096 + 4096) x 2, four units.
    Geo3dLoadMatrix43(&move);
    Geo3dMultMatrix43(&scale);  // current = scale x move: scale first, then move
    FixedVec3 v{4096, 0, 0}, out;
    Matrix43MultVec(&v, Geo3dCurrentMatrix(), &out);
    EXPECT_EQ(out.x, 3 * 4096);
}

TEST_F(Geo3dStackTest, LookAtDownTheZAxis)
{
    const FixedVec3 eye{0, 0, 10 * 4096}, up{0, 4096, 0}, target{0, 0, 0};
    FixedMatrix43 out{};
    Geo3dMatrixMode(GEO3D_MTXMODE_PROJECTION);  // look-at writes the current matrix in any mode
    Geo3dLookAt(&eye, &up, &target, &out);
    // The eye sits on +z looking at the origin, so the view axes equal the world axes and only the
    // shift by -10 units remains.
    const FixedMatrix43 expected = Translation(0, 0, -10 * 4096);
    EXPECT_TRUE(Same(out, expected));
    EXPECT_TRUE(Same(*Geo3dCurrentMatrix(), expected));

    // A camera to the right looking at the origin: a world point at the origin lies 5 units
    // in front of it (view z = -5), and the camera's right is world -z.
    const FixedVec3 eye2{5 * 4096, 0, 0};
    // The output pointer may be null; the current matrix is written all the same.
    Geo3dLookAt(&eye2, &up, &target, nullptr);
    FixedVec3 origin{0, 0, 0}, v;
    Matrix43MultVec(&origin, Geo3dCurrentMatrix(), &v);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.z, -5 * 4096);
    FixedVec3 front{0, 0, -4096};
    Matrix43MultVec(&front, Geo3dCurrentMatrix(), &v);
    EXPECT_EQ(v.x, 4096);
}

TEST_F(Geo3dStackTest, ColourAndAlphaExpansion)
{
    Geo3dColor(0x7FFF);
    EXPECT_EQ(Geo3dGetState().colour[0], 255);
    EXPECT_EQ(Geo3dGetState().colour[1], 255);
    EXPECT_EQ(Geo3dGetState().colour[2], 255);
    // Channels widen as c x 255 / 31, truncated: 16 gives 131, 1 gives 8 (from 8.2) and 30 gives
    // 246 (from 246.8, so no rounding up).
    Geo3dColor(0x0010 | (0x01 << 5) | (0x1E << 10));
    EXPECT_EQ(Geo3dGetState().colour[0], 16 * 255 / 31);
    EXPECT_EQ(Geo3dGetState().colour[1], 8);
    EXPECT_EQ(Geo3dGetState().colour[2], 246);
}

TEST_F(Geo3dStackTest, BoxTestAgainstAPerspectiveProjection)
{
    // X = x, Y = y, W = -z: the eye looks down -z.
    FixedMatrix44 p{};
    // Vectors multiply from the left, so row 2 says where z goes: -z into both Z and W, while row
    // 3 takes one unit off Z.
    p.m[0][0] = 4096;
    p.m[1][1] = 4096;
    p.m[2][2] = -4096;
    p.m[2][3] = -4096;
    p.m[3][2] = -4096;
    // Set without a graphics context: only the fixed-point state matters to the test.
    const_cast<Geo3dState&>(Geo3dGetState()).projection = p;
    // With an identity current matrix the boxes below are already in view space.
    Geo3dIdentity();

    struct Case {
        // One corner x, y, z followed by the three extents. The second box spans x 100 to 101
        // where W is only 9 to 10, so X exceeds W at all its corners.
        Fixed32 box[6];
        s32 expected;
    } cases[] = {
        {{0, 0, -40960, 4096, 4096, 4096}, 1},          // in front, in view
        {{409600, 0, -40960, 4096, 4096, 4096}, 0},     // in front, far to the right
        {{0, -409600, -40960, 4096, 4096, 4096}, 0},    // below
        {{0, 0, 40960, 4096, 4096, 4096}, 0},           // behind the eye
        {{409600, 0, 0, 4096, 4096, 4096}, 1},          // straddles the eye plane
    };
    for (const Case& c : cases) {
        Geo3dBoxTest(c.box);
        // Starts at -1 so that a result that was not written cannot pass for 0 or 1.
        s32 result = -1;
        EXPECT_EQ(Geo3dGetBoxTestResult(&result), 0);
        EXPECT_EQ(result, c.expected) << c.box[0] << "," << c.box[1] << "," << c.box[2];
    }
}

TEST_F(Geo3dStackTest, FogToonAndSwitches)
{
    u16 toon[32];
    // The largest entry is 31000, which fits in u16; checking entry 31 below shows that the copy
    // reaches the end of the table.
    for (int i = 0; i < 32; ++i) toon[i] = static_cast<u16>(i * 1000);
    Geo3dSetToonTable(toon);
    Geo3dSetFogEnable(true);
    Geo3dSetFogColor(0x1234);
    Geo3dSetFogRange(100, 200);
    Set3dDrawEnabled(true);
    SetDrawSceneFirst(true);
    const Geo3dState& s = Geo3dGetState();
    EXPECT_EQ(s.toonTable[31], 31000);
    EXPECT_TRUE(s.fogEnabled);
    EXPECT_EQ(s.fogColour, 0x1234);
    EXPECT_EQ(s.fogStart, 100);
    EXPECT_EQ(s.fogEnd, 200);
    EXPECT_TRUE(Get3dDrawEnabled());
    EXPECT_TRUE(GetDrawSceneFirst());
}

}  // namespace
