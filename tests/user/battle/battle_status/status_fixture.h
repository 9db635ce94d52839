// A status display over recording doubles: the HUD's text writer, frame and panels, the
// command selector (status_doubles.h), the fighters' names and ability names, and the ability
// help rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scratch_data_tree_test.h"
#include "tests/user/battle/battle_status/status_doubles.h"
#include "tests/user/battle/hud/window/recording_text.h"
#include "tests/user/battle/target/target_fixture.h"
#include "user/battle/battle_status/battle_status_2d_mng.h"
#include "user/battle/hud/list/hud_roster.h"
#include "user/battle/hud/sprites/hud_sprites.h"
#include "user/rules/battle/action/battle_action.h"

namespace statustest {

using targettest::Fighter;

// The frame calls are only recorded in log, while the panels and the weapon page flag are plain
// fields that a test sets or reads directly.
class FakeHud : public btl::StatusHud {
public:
    FakeHud()
    {
        for (btl::BattlePartyPanel& p : panel) p.fullScaleX = 100 * 4096;
    }
    void openStatusFrame(s32 x, s32 y, s32 w, s32 h, s32 mode) override
    {
        // Opening at 8,16 with size 200 by 100 in mode 1 logs "frame 8,16 200x100 mode 1"; tests
        // that compare lines depend on this exact spelling.
        log.push_back("frame " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                      std::to_string(h) + " mode " + std::to_string(mode));
    }
    void closeStatusFrame() override { log.push_back("frame closed"); }
    btl::BattlePartyPanel* panels() override { return panel; }
    bool weaponPageShown() const override { return weaponPage; }
    // Every unit 6 points wide.
    s32 textWidth(const char16_t* text) const override
    {
        // Counts units up to the terminating zero, so u"Name" measures 24 and an empty text 0.
        s32 n = 0;
        while (text[n]) ++n;
        return 6 * n;
    }

    btl::BattlePartyPanel panel[5];
    bool weaponPage = false;
    std::vector<std::string> log;
};

class FakeNames : public btl::HudRoster {
public:
    // Both slot lookups answer with a default Fighter, so only byId yields a fighter that exists.
    Fighter partySlot(u32) const override { return {}; }
    Fighter monsterSlot(u32) const override { return {}; }
    Fighter byId(s32 id) const override
    {
        Fighter f;
        f.exists = true;
        f.id = id;
        // Ids 0 to 4 are players and carry no name message (-1), their names coming from
        // playerName; from 5 up they are monsters, id 5 having message 8005.
        f.kind = id < 5 ? kPlayer : kMonster;
        f.nameMessage = id < 5 ? -1 : 8000 + id;
        return f;
    }
    bool playerName(s32 id, char16_t* dst, u32 room) const override
    {
        const auto it = names.find(id);
        if (it == names.end()) return false;
        u32 n = 0;
        // Stops one unit short of room to leave space for the zero: "Annie" with room 4 becomes
        // "Ann". Room must be at least 1, because the zero is written even when nothing is copied.
        for (; n + 1 < room && n < it->second.size(); ++n) dst[n] = static_cast<char16_t>(it->second[n]);
        dst[n] = 0;
        return true;
    }
    Ability ability(s32 id) const override
    {
        Ability a;
        // An id missing from abilityNames gives a record with exists false and message 0, though
        // usable stays true.
        a.exists = abilityNames.count(id) != 0;
        a.nameMessage = a.exists ? abilityNames.at(id) : 0;
        a.usable = true;
        return a;
    }
    void playCursorSound() override {}

    std::map<s32, std::string> names;
    std::map<s32, u32> abilityNames;
};

class StatusTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        orvtest::ScratchDataTreeTest::SetUp();
        for (s32 i = 0; i < 4; ++i) roster.party[i] = &party[i];
        for (s32 i = 0; i < 3; ++i) roster.monsters[i] = &monsters[i];
        btl::StatusDisplayServices s;
        s.text = &text;
        s.hud = &hud;
        s.roster = &names;
        s.fighters = &roster;
        s.rows = &rows;
        status = &startStatusDisplay(s, &selector);
    }
    void TearDown() override
    {
        // Destroyed here, while the doubles it was given pointers to are still alive as fixture
        // members.
        btl::BattleStatus2DMng::destroy();
        orvtest::ScratchDataTreeTest::TearDown();
    }

    // Log lines containing `part`.
    std::vector<std::string> linesWith(const std::string& part) const
    {
        // Plain substring match over the text log alone, in order; lines in hud.log are not
        // searched.
        std::vector<std::string> out;
        for (const std::string& l : text.log) {
            if (l.find(part) != std::string::npos) out.push_back(l);
        }
        return out;
    }

    Fighter party[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    // Ids start at 5 to agree with the player and monster split in FakeNames::byId, so monsters[0]
    // is id 5.
    Fighter monsters[3] = {{5, 1}, {6, 1}, {7, 1}};
    targettest::Roster roster;
    hudtest::RecordingText text;
    FakeHud hud;
    FakeSelector selector;
    FakeNames names;
    FakeRows rows;
    btl::BattleStatus2DMng* status = nullptr;
};

}  // namespace statustest
