// The parts of the sample data tree, one per subsystem, each in its own
// sample_tree_<subsystem>.cpp. To add one: write that file with its Add...Sample function,
// declare the function here, list it in kSampleParts (sample_tree.cpp) and add the file to
// CMakeLists.txt.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/orv-mkdata/sample_tree.h"

namespace orvtool {

struct SamplePart {
    const char* name;
    void (*add)(SampleTree&);
};

// A loose file, its compressed twin and an archive (the file layer's own check data).
void AddFileLayerSample(SampleTree& tree);
// The master files the game's start-up loads: one record each.
void AddStartupTablesSample(SampleTree& tree);
// The backup check's message texts.
void AddBackupSample(SampleTree& tree);
// The field's map parameters.
void AddFieldSample(SampleTree& tree);
// Staging: a character with motions and shadows, a town stage and a field map.
void AddStagingSample(SampleTree& tree);
// The windows: the menu archive, the symbol sheet and the common messages.
void AddWindowsSample(SampleTree& tree);
// Event scripts: the global script, the town's map script and its cast list.
void AddEventsSample(SampleTree& tree);
// Effects: the resident table and the packages the field loads.
void AddEffectsSample(SampleTree& tree);
// The wayfowl side screens and the ending: the theatre's list and the ending pages.
void AddWayfowlSample(SampleTree& tree);
// Layouts: the layout archive and the menu resources.
void AddLayoutSample(SampleTree& tree);
// The front end: the title's picture archive.
void AddFrontSample(SampleTree& tree);
// The opening demo: its walker, companion and stage.
void AddDemoSample(SampleTree& tree);
// The navigation map: the world map pictures, fogs and template cells.
void AddNaviMapSample(SampleTree& tree);
// The vehicles' models and motion sets (sample_tree_vehicles.cpp).
void AddVehiclesSample(SampleTree& tree);
// The battle's stage: the party's battle models and motion sets, the forms, the final map.
void AddBattleStageSample(SampleTree& tree);
// The hand item models of the sample's weapons (sample_tree_battle_weapons.cpp).
void AddBattleWeaponsSample(SampleTree& tree);

// The battle status display's texts and ability help texts with value tags.
void AddBattleStatusSample(SampleTree& tree);

// The debug lobby's map-jump and event-jump archives and the cell animation test's sprite.
void AddDebugLobbySample(SampleTree& tree);

// The character commands' walker: its model, texture and motions.
void AddCharcmdSample(SampleTree& tree);
// The presentation commands' town event: its question (the script entries are written with
// the town's script, see sample_tree_prescmd.h).
void AddPrescmdSample(SampleTree& tree);
// The field menu: save points, the leader's hints and their texts, the menu's message files.
void AddMenuHostSample(SampleTree& tree);
// The items and magic pages' labels, and the map view's place lists "/FARSEE.dat" with their
// names "/morvo_farseeo.msd".
void AddItemPagesSample(SampleTree& tree);
// Walking: the party's field models and motions.
void AddWalkSample(SampleTree& tree);
// The ground attribute word A of the field f01's floor (area 0) and of the town t01's floor
// (area 1, a save area), and the town t01's map parameters.
u32 WalkFieldGroundWord();
u32 WalkSaveTownGroundWord();
// The ground attribute word A of floor the walkers stand on, in area `area` (0..11).
u32 WalkGroundWord(unsigned area);
// The attribute word A of a wall that stops the walking party (collision group 2, the first the
// walking state probes for walls); it is no ground.
u32 WalkWallWord();
void AddWalkMapParameters(std::map<std::string, std::vector<u8>>& entries);
// The sample monsters' battle models (sample_tree_viewer.cpp), each "m%03d_00" with its texture
// set and its motion set "b_m%03d" by the model number of the monster records: model 1 the red
// hornet (the hornet, the boss's arms and the other sample monsters), model 2 the yellow slime,
// model 3 the purple horned boss (the boss's body). A model is as tall as twice its half
// (4.12); each motion is this many frames long.
inline constexpr const char* kSampleMonsterModel = "m001_00";
inline constexpr const char* kSampleMonsterMotions = "b_m001";
inline constexpr s16 kSampleMonsterNumber = 1;
inline constexpr u16 kSampleMonsterColour = 0x001F;
inline constexpr s16 kSampleMonsterHalf = 7 * 4096;
inline constexpr s16 kSampleSlimeNumber = 2;
inline constexpr u16 kSampleSlimeColour = 0x03FF;  // yellow: unlike the members, who are blue
inline constexpr s16 kSampleSlimeHalf = 5 * 4096;
inline constexpr s16 kSampleBossNumber = 3;
inline constexpr u16 kSampleBossColour = 0x4010;  // purple: blue 16, red 16
inline constexpr s32 kSampleBossHalf = 10 * 4096;
inline constexpr s32 kSampleMonsterIdle = 101, kSampleMonsterAttack = 201;
// The second attack (the command a monster's own list gives for its other blow, also the sample
// boss's first arm's blow) and the sample boss's body's blow hold the same still pose.
inline constexpr s32 kSampleMonsterSecondAttack = 202, kSampleBossBodyAttack = 203;
inline constexpr u16 kSampleMonsterAttackFrames = 20;
void AddViewerSample(SampleTree& tree);
// The battle parameters' party layouts (sample_tree_battle_param.cpp), in whole units: member
// (row, slot) stands at x = (slot - 2) x spacing, y = 0, z = front + row x row depth, facing -z,
// where the monsters stand. Layout 0 is the normal line, 1 the line pushed back by the back-
// attack shift, 2 the line spread wide.
// The standard camera sees about 110 units across where the fighters stand, so the members
// stand a figure's height apart and well in front of the monsters, who stand at z -8 to -9.
inline constexpr s32 kSampleLayoutFrontZ = 24, kSampleLayoutRowDepth = 6, kSampleLayoutBackAttackShift = 6;
inline constexpr s32 kSampleLayoutSpacing = 12, kSampleLayoutWideSpacing = 16;
// A member's battle colour (its figure's clothes, BGR555), a different hue for each of the 15.
inline constexpr u16 SampleMemberColour(s32 c)
{
    return static_cast<u16>(((c * 7) % 31 + 1) | ((c * 13 % 31) << 5) | ((31 - c) << 10));
}
inline constexpr s16 kSampleMemberHalf = 6 * 4096;
// The floor colours of the battle backgrounds 1 and 5 the field's battles are fought on
// (flat squares of this half size at height 0, in "battle_map.dat"), and a floor's model
// (sample_tree_battle_floor.cpp).
inline constexpr u16 kSampleBattleFloor1 = 0x0D4F, kSampleBattleFloor5 = 0x5C84;
inline constexpr s32 kSampleBattleFloorHalf = 180;
std::vector<u8> SampleBattleFloor(u16 colour);
// The sample cut-scene's camera archive (its scripts go with the events' archives).
void AddCutsceneSample(SampleTree& tree);
// The cut-scene message's background picture (sample_tree_cutmsg.h).
void AddCutmsgSample(SampleTree& tree);
// The ending scene's song and the event stage's files (sample_tree_cutctl.cpp; the two
// scenes' scripts go with the events' archives).
void AddCutctlSample(SampleTree& tree);

// The cut-scene picture packs and the sample cut-scene's picture layer (sample_tree_e2d.cpp).
void AddEvent2dSample(SampleTree& tree);

// Music and sound effects: AKB files under files/SOUND/ (sample_tree_music.cpp).
void AddMusicSample(SampleTree& tree);
// The battles: the battle parameter pack, the monsters and the monster parties of the field's
// encounters (sample_tree_battle_param.cpp).
struct BattleParamDesc;
BattleParamDesc SampleBattleParamDesc();
void AddBattleParamSample(SampleTree& tree);
// The battle overlay: its common sprite archive and the messages its lists and buttons show.
void AddBattleHudSample(SampleTree& tree);
// The command selection: the texts of its item list's pages (sample_tree_battle_command.cpp).
void AddBattleCommandSample(SampleTree& tree);
// The encounter scripts of the sample battles (sample_tree_battle_ai.cpp).
void AddBattleAiSample(SampleTree& tree);
void AddBattleFlowSample(SampleTree& tree);

// The developer viewers' lists, definitions, camera motion and effect files
// (sample_tree_viewers.cpp).
void AddViewersSample(SampleTree& tree);

// Every part, in the order they are written.
const std::vector<SamplePart>& SampleParts();

// The town shop's table (its shopkeeper is in the town's events, its goods in the start-up
// tables).
void AddShopSample(SampleTree& tree);

// The difficulty screen's question, button labels and hint (sample_tree_difficulty.cpp).
void AddDifficultySample(SampleTree& tree);
// The road through the town to the field: its townspeople's models and words
// (sample_tree_road.h; their script entries go with the town's and the field's scripts).
void AddRoadSample(SampleTree& tree);
// The paging monster's visitor: its model, texture and motions, the paging's name
// (sample_tree_paging.h; the monster, its party and the ability record go with the battle
// parameters and the start-up tables).
void AddPagingSample(SampleTree& tree);

}  // namespace orvtool
