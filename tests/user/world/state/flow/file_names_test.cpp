// The event file names of a map and the map-jump macros the preparation resolves.
#include <gtest/gtest.h>

#include <string>

#include "tests/user/world/state/flow/flow_fixture.h"
#include "user/world/state/user/flow/event_file_name.h"

namespace {

using world::EventFileNameGenerator;

struct NameCase {
    const char* map;
    const char* castList;
    const char* mapScript;
    const char* messages;
};

// Towns and dungeons use the whole name, field maps their first three characters, any other
// kind nothing (the buffer keeps what it held); the global script is the same for all.
TEST(EventFileNames, FollowTheMapKind)
{
    const NameCase cases[] = {
        {"t24_01", "t24_01.hich.lz", "t24_01.script.lz", "t24_01.msd.lz"},
        {"d12_17", "d12_17.hich.lz", "d12_17.script.lz", "d12_17.msd.lz"},
        {"f02_35", "f02.hich.lz", "f02.script.lz", "f02.msd.lz"},
        {"f", "f.hich.lz", "f.script.lz", "f.msd.lz"},
        {"x01_00", "keep", "keep", "keep"},
    };
    const EventFileNameGenerator names;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.map);
        char buffer[world::kEventFileNameBytes] = "keep";
        names.castListName(c.map, buffer);
        EXPECT_STREQ(buffer, c.castList);
        std::strcpy(buffer, "keep");
        names.mapScriptName(c.map, buffer);
        EXPECT_STREQ(buffer, c.mapScript);
        std::strcpy(buffer, "keep");
        names.mapMessageName(c.map, buffer);
        EXPECT_STREQ(buffer, c.messages);
        names.globalScriptName(c.map, buffer);
        EXPECT_STREQ(buffer, "global.script.lz");
    }
}

// A whole name near the buffer's size is cut at the buffer, never written past it.
TEST(EventFileNames, LongNamesStayInTheBuffer)
{
    const std::string longName = "t" + std::string(300, 'a');
    char buffer[world::kEventFileNameBytes + 8];
    std::memset(buffer, 'z', sizeof buffer);
    EventFileNameGenerator().castListName(longName.c_str(), buffer);
    EXPECT_EQ(std::strlen(buffer), world::kEventFileNameBytes - 1);
    EXPECT_EQ(buffer[world::kEventFileNameBytes], 'z');
}

TEST(EventFileNamesDeath, NullArgumentsAreFatal)
{
    char buffer[world::kEventFileNameBytes];
    EXPECT_DEATH(EventFileNameGenerator().castListName(nullptr, buffer), "map_name");
    EXPECT_DEATH(EventFileNameGenerator().globalScriptName("t00_00", nullptr), "buffer");
}

class MacroTest : public flowtest::FlowTest {};

struct MacroCase {
    const char* macro;
    const char* map;
    s32 entryVehicle;
    s32 travel;
};

TEST_F(MacroTest, ResolveToTheirMapVehicleAndTravelDirection)
{
    const MacroCase cases[] = {
        {"goto_moon", "f02", -1, 0},
        {"goto_earth", "f00", -1, 1},
        {"come_from_moon", "f00", 3, -1},
        {"come_from_earth", "f02", 3, -1},
        {"d12_99", "d12_17", -1, -1},
        {"t05_00", "t05_00", -1, -1},
        {"goto_moon2", "goto_moon2", -1, -1},
    };
    for (const MacroCase& c : cases) {
        SCOPED_TRACE(c.macro);
        vehicle_.wscSetVehicleType(-1);
        mapJump_.travelDirection = -1;
        root_.wscSetMapName(c.macro);
        EXPECT_EQ(world::wsResolveMapJumpMacro(&root_), std::strcmp(c.macro, c.map) != 0);
        EXPECT_STREQ(root_.mapName, c.map);
        EXPECT_EQ(vehicle_.wscGetVehicleType(), c.entryVehicle);
        EXPECT_EQ(mapJump_.travelDirection, c.travel);
    }
}

// Back from the moon ship: its staying map picks the field, its position the place.
TEST_F(MacroTest, BackFromTheMoonShipUsesItsStay)
{
    const struct {
        s32 stay;
        const char* map;
    } cases[] = {{0, "f00"}, {2, "f02"}, {1, "back_from_ombrask"}};
    for (const auto& c : cases) {
        vehicle_.wscSetVehicleStayingMap(3, c.stay);
        vehicle_.wscSetVehiclePosition(3, FixedVec3{11, 22, 33});
        root_.position = {};
        root_.wscSetMapName("back_from_ombrask");
        world::wsResolveMapJumpMacro(&root_);
        EXPECT_STREQ(root_.mapName, c.map);
        EXPECT_EQ(root_.position.x, 11);
        EXPECT_EQ(root_.position.z, 33);
    }
}

TEST_F(MacroTest, MissingNodesAreFatal)
{
    root_.wscRemoveNode("vehicle");
    root_.wscSetMapName("goto_moon");
    EXPECT_DEATH(world::wsResolveMapJumpMacro(&root_), "wscv");
    root_.wscRegisterNode(&vehicle_, "vehicle");
    event_.wscRemoveNode("wscmj");
    EXPECT_DEATH(world::wsResolveMapJumpMacro(&root_), "wscmj");
}

}  // namespace
