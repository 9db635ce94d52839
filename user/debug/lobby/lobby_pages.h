// The debug lobby's settings pages. Each prepares what the part its entry starts will find:
// the field's encounters, a battle set-up, a test part, a cut-scene's numbers, the load
// screen's mode, the name entry's mode, a viewer or a map for the map viewer, and the two
// debug jumps.
#pragma once

#include "platform/base/types.h"
#include "user/debug/jump/debug_jump.h"
#include "user/debug/lobby/lobby_child_menu.h"

namespace debug {

using kgs::dg::DGLobbyChildMenu;

// Part ids the pages start.
inline constexpr s32 kWorldPartId = 6;
inline constexpr s32 kLoadPartId = 9;
inline constexpr s32 kMapViewerPartId = 43;

class LBMGameStart : public DGLobbyChildMenu {
public:
    const char* name() const override { return "GAME START"; }
    s32 lineCount() const override { return 2; }
    void draw(DGMenuSystem& menu) override;
    void apply() override;
    s32 encounter = 1;

protected:
    void onPageLine(s32 line, IDGPad* pad) override;
};

class LBMBattleTest : public DGLobbyChildMenu {
public:
    static constexpr s32 kBackgroundCount = 31;
    static constexpr s32 kCharacterCount = 15;
    const char* name() const override { return "BATTLE TEST"; }
    s32 lineCount() const override { return 15; }
    void draw(DGMenuSystem& menu) override;
    void onActivate(bool active) override;
    void apply() override;

    s32 step = 1;
    s32 background = 0;
    s32 monsterParty = 0;
    s32 characterId = 0;
    s32 encounterKind = 0;
    s32 abilityGroup = 0;
    s32 equipItem = 6000;
    s32 level = 1;
    s32 entryFlag = 0;
    s32 debugFlag = 0;

protected:
    void onPageLine(s32 line, IDGPad* pad) override;

private:
    void writeBack() const;
};

// The lobby's test-part list. Lines whose part is not registered in this program (13 and 24)
// print a line saying so and start nothing.
class LBMTestParts : public DGLobbyChildMenu {
public:
    static constexpr s32 kLines = 14;
    static constexpr s32 kNoPart = -1;
    const char* name() const override { return "TEST PARTS"; }
    s32 lineCount() const override { return kLines; }
    void draw(DGMenuSystem& menu) override;
    void apply() override;
    s32 getPartId() const override { return m_partId; }
    bool isReady() const override { return m_partId >= 0; }
    // The part id of a line; -1 outside the list.
    static s32 partOfLine(s32 line);
    static const char* labelOfLine(s32 line);

protected:
    void onPageLine(s32 line, IDGPad* pad) override;

private:
    s32 m_line = 0;
    s32 m_partId = kNoPart;
};

// The cut-scene part's start numbers (kept across visits to the lobby).
class LBMContEvent : public DGLobbyChildMenu {
public:
    const char* name() const override { return "CONTE EVENT"; }
    s32 lineCount() const override { return 3; }
    void draw(DGMenuSystem& menu) override;
    void onActivate(bool active) override;
    void apply() override;

protected:
    void onPageLine(s32 line, IDGPad* pad) override;
};

class LBLoadDisplay : public DGLobbyChildMenu {
public:
    enum Mode : s32 { kNormal = 0, kSuspend = 1, kAfterSave = 2 };
    // The event flag of bank 0 that "AfterSave" sets before the load part starts.
    static constexpr s32 kAfterSaveFlag = 987;
    const char* name() const override { return "LOAD DISPLAY"; }
    s32 lineCount() const override { return 1; }
    void draw(DGMenuSystem& menu) override;
    void apply() override;
    s32 mode = kNormal;

protected:
    void onPageLine(s32 line, IDGPad* pad) override;
};

class LBNameEntry : public DGLobbyChildMenu {
public:
    enum Mode : s32 { kCustom = 0, kAbility = 1, kPlayer = 2, kCustomComment = 3, kBlank = 4 };
    const char* name() const override { return "NAME ENTRY"; }
    s32 lineCount() const override { return 1; }
    void draw(DGMenuSystem& menu) override;
    void apply() override;
    s32 mode = kCustom;

protected:
    void onPageLine(s32 line, IDGPad* pad) override;
};

// "MAP VIEWER": five kinds of map, two numbers each (kept across visits); apply names the
// map for the map viewer.
class LBMMapParameter : public DGLobbyChildMenu {
public:
    enum Kind : s32 { kField = 0, kTown = 1, kDungeon = 2, kBattle = 3, kEvent = 4, kKindCount = 5 };
    const char* name() const override { return "MAP VIEWER"; }
    s32 lineCount() const override { return kKindCount; }
    void draw(DGMenuSystem& menu) override;
    void apply() override;
    s32 getPartId() const override { return kMapViewerPartId; }
    // The map name of a kind with its two numbers ("f05", "t03_12", "e04_00").
    static void mapName(s32 kind, s32 first, s32 second, char* out, u32 outBytes);
    // The kept numbers.
    static s32& number(s32 kind, s32 which);

protected:
    void onPageLine(s32 line, IDGPad* pad) override;

private:
    s32 m_line = 0;
};

class LBMViewer : public DGLobbyChildMenu {
public:
    LBMViewer();
    ~LBMViewer() override;
    LBMViewer(const LBMViewer&) = delete;
    LBMViewer& operator=(const LBMViewer&) = delete;
    const char* name() const override { return "VIEWER"; }
    s32 lineCount() const override { return 3; }
    void draw(DGMenuSystem& menu) override;
    bool isDecided() const override;
    void apply() override;
    s32 getPartId() const override;
    LBMMapParameter& mapPage() { return *m_map; }

protected:
    void onPageLine(s32 line, IDGPad* pad) override;

private:
    s32 m_line = 0;
    LBMMapParameter* m_map;
    mutable s32 m_choice = -1;
};

class LBMapJump : public DGLobbyChildMenu {
public:
    LBMapJump() { record.loadSelection(); }
    const char* name() const override { return "MAP JUMP"; }
    s32 lineCount() const override { return world::DebugMapJumpRecord::kLineCount; }
    void draw(DGMenuSystem& menu) override;
    void apply() override;
    bool isReady() const override { return record.ready != 0; }
    world::DebugMapJumpRecord record;

protected:
    void onPageLine(s32 line, IDGPad* pad) override { record.onLine(line, pad); }
};

class LBEventJump : public DGLobbyChildMenu {
public:
    const char* name() const override { return "EVENT JUMP"; }
    s32 lineCount() const override { return world::DebugEventJumpRecord::kLineCount; }
    void draw(DGMenuSystem& menu) override;
    void apply() override;
    bool isReady() const override { return record.ready != 0; }
    world::DebugEventJumpRecord record;

protected:
    void onPageLine(s32 line, IDGPad* pad) override { record.onLine(line, pad); }
};

}  // namespace debug
