// A battle for the playback's tests: party members and monsters held by a small roster,
// the effect manager over a recording backend, and recording doubles of the HUD, the battle
// around, the records, the forms and the two side holders. The condition table comes from a
// scratch data tree (condition 17 interrupts the action; condition 9 removes 8 and 10).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/tables/tables_writer.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/effect/effect_backend.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/playback/playback_flags.h"
#include "user/common/condition/condition_parameter.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/player/battle_player.h"

namespace playbacktest {

using btl::BaseBattleCharacter;

// Logs every call as a line.
struct Log {
    // Lines keep the order of the calls, and the one log is shared by the fighters and the
    // doubles, so a test can compare positions across objects, for example a holder's reset before
    // its start.
    std::vector<std::string> lines;
    template <typename... Args>
    void add(const std::string& what, Args... values)
    {
        // The values follow the name, each after one space, so popNumber(1, 30, p, 0) becomes
        // "number 1 30 0". A bool goes through the integer overload and reads 1 or 0, which is why
        // hiding hand 1 of fighter 0 is "weapon 0 1 0".
        std::string line = what;
        ((line += " " + std::to_string(values)), ...);
        lines.push_back(line);
    }
    // Compares whole lines, not prefixes: "idle 1 3" matches neither "idle 1 30" nor "idle 1". A
    // test that wants a whole family of lines has to scan `lines` itself.
    bool has(const std::string& line) const
    {
        for (const auto& l : lines) {
            if (l == line) return true;
        }
        return false;
    }
    size_t count(const std::string& line) const
    {
        size_t n = 0;
        // The comparison binds tighter than +=, so each equal line adds 1 and the others add 0.
        for (const auto& l : lines) n += l == line;
        return n;
    }
};

// A monster whose model work is cut down to fixed answers: the model is never loading, and a form
// change takes effect within the call. What the playback asks of it is read back from the log or
// from the public members.
class TestMonster : public BaseBattleCharacter {
public:
    TestMonster(s32 fighterId, Log& log) : m_log(log)
    {
        // Runs before the fields below are written, so the values given here are the ones that
        // stand.
        initialize();
        setId(fighterId);
        side = kSideMonster;
        active = 1;
        // Keeps monster models apart from those of the party, whose index is the bare slot:
        // fighter 5 gets 25, party slot 4 gets 4.
        modelIndex = 20 + fighterId;
        baseMaxHp = 500;
        hp = {500, 500};
    }
    bool fadeInStep(s32) override { return true; }
    bool isModelLoading() const override { return false; }
    void hook9() override {}
    void onModelLoaded() override {}
    s32 getShownCondition() const override { return 0; }
    s32 getConditionColourIndex(s32) const override { return 0; }
    void onModelStateRequest() override {}
    // Hands out the public member itself, so a condition a test sets on `conditions` is seen by
    // the playback at once, and the other way round.
    common::ConditionSet* getConditionSet() override { return &conditions; }
    const FixedVec3* getHomePosition() const override { return &home; }
    bool playStandbyMotion(s32 kind) override
    {
        m_log.add("idle", getId(), kind);
        return true;
    }
    // The condition is set in the same call and true is returned, so a caller has no frames of
    // transformation to wait through. The argument is ignored.
    bool toFrog(s32) override
    {
        conditions.set(btl::cond::kFrog);
        m_log.add("frog", getId());
        return true;
    }
    bool toPig(s32) override
    {
        conditions.set(btl::cond::kPig);
        m_log.add("pig", getId());
        return true;
    }
    // Returns false at every call, however many steps are asked for; the logged step count is what
    // a test can check.
    bool fadeOutStep(s32 steps) override
    {
        m_log.add("fadeout", getId(), steps);
        return false;
    }
    void hook33() override { m_log.add("react", getId()); }
    void onExamined() override { m_log.add("examined", getId()); }
    // startAction copies this tag into the request's actorKind, and with it an action that has no
    // table behaviour goes to the monster holder.
    s32 getActorTag() const override { return 1; }
    void refreshConditionColour() override
    {
        // Counted before the real refresh runs, so a test can tell how often a refresh was asked
        // for while the base class still does its work.
        ++tintRefreshes;
        BaseBattleCharacter::refreshConditionColour();
    }

    common::ConditionSet conditions;
    // The same point for every monster, unlike the party, whose members are spread along z by
    // slot.
    FixedVec3 home{-30 * 4096, 0, 10 * 4096};
    s32 tintRefreshes = 0;

private:
    // A reference, so the log has to outlive the fighter; the fixture declares its log first for
    // that reason.
    Log& m_log;
};

// A party member on top of the real BattlePlayer, with fewer overrides than the monster: fades,
// model loading and the actor tag stay those of the base class.
class TestPlayer : public btl::BattlePlayer {
public:
    TestPlayer(s32 slot, Log& log) : m_log(log)
    {
        initialize();
        setId(slot);
        side = kSideParty;
        active = 1;
        modelIndex = slot;
        partyPosition = static_cast<s16>(slot);
        characterId = slot;
        baseMaxHp = 1000;
        hp = {1000, 1000};
        // Members stand on one x and are spaced by slot along z: slot 0 has z 0 and slot 3 has z
        // 30 * 4096.
        home = {30 * 4096, 0, (slot * 10) * 4096};
        // Starts the member exactly at its home point, so any difference between the two later
        // comes from a move made during the test.
        position = home;
    }
    common::ConditionSet* getConditionSet() override { return &conditions; }
    const FixedVec3* getHomePosition() const override { return &home; }
    bool playStandbyMotion(s32 kind) override
    {
        m_log.add("idle", getId(), kind);
        // The call is logged whatever the answer, so a test that sets standbyDone to false still
        // sees every request in the log.
        return standbyDone;
    }
    bool toFrog(s32) override
    {
        conditions.set(btl::cond::kFrog);
        m_log.add("frog", getId());
        return true;
    }
    bool toPig(s32) override
    {
        conditions.set(btl::cond::kPig);
        m_log.add("pig", getId());
        return true;
    }
    void hook33() override { m_log.add("react", getId()); }
    void refreshConditionColour() override
    {
        ++tintRefreshes;
        BattlePlayer::refreshConditionColour();
    }

    common::ConditionSet conditions;
    FixedVec3 home{};
    bool standbyDone = true;
    s32 tintRefreshes = 0;

private:
    Log& m_log;
};

// Two views of the same fighters: lookup by id, which leaves out inactive ones, and lookup by
// slot, which does not. The pointers are borrowed; the fixture's vectors own the fighters.
class Roster : public btl::FighterRoster {
public:
    BaseBattleCharacter* findCharacter(s32 id) const override
    {
        for (BaseBattleCharacter* f : all) {
            // Clearing `active` is how a test takes a fighter out of the battle: its id then finds
            // nothing, while partySlot and monsterSlot still return it. The null check comes first
            // because `all` may hold empty entries.
            if (f && f->active && f->getId() == id) return f;
        }
        return nullptr;
    }
    // A slot outside 0 to 4 gives null instead of reading past the array, and so does a slot that
    // was not filled.
    BaseBattleCharacter* partySlot(s32 slot) const override { return slot >= 0 && slot < 5 ? party[slot] : nullptr; }
    BaseBattleCharacter* monsterSlot(s32 slot) const override
    {
        return slot >= 0 && slot < 6 ? monsters[slot] : nullptr;
    }
    BaseBattleCharacter* party[5] = {};
    BaseBattleCharacter* monsters[6] = {};
    // Filled in id order by the fixture, party 0 to 4 and then monsters 5 to 10; findCharacter
    // returns the first active match.
    std::vector<BaseBattleCharacter*> all;
};

// Effect instances by handle; an instance runs until the test ends it.
class FakeBackend : public btl::EffectBackend {
public:
    explicit FakeBackend(Log& log) : m_log(log) {}
    void initialize(ds::sys3d::Scene*) override { m_log.add("init"); }
    void terminate() override { m_log.add("terminate"); }
    void loadResident(u32 entry) override { m_log.add("resident", entry); }
    void* loadByEntry(u32 entry) override
    {
        // Logs the entry and returns null in every case, unlike the loads by name, which hand out
        // a package address.
        m_log.add("entry", entry);
        return nullptr;
    }
    void* load(const char* name) override
    {
        m_log.lines.push_back(std::string("load ") + name);
        // A package is just a distinct address inside `packages`; its bytes are not used.
        // Addresses repeat after 64 loads, so the 65th equals the first. A failed load returns
        // null and does not use up an address.
        return failLoads ? nullptr : &packages[nextPackage++ % 64];
    }
    void* loadAsync(const char* name) override
    {
        m_log.lines.push_back(std::string("loadAsync ") + name);
        // Draws from the same counter as load, so the two never share an address within 64 loads.
        // failLoads has no effect here.
        return &packages[nextPackage++ % 64];
    }
    bool isLoading() const override { return loading; }
    void unloadAll() override { m_log.add("unloadAll"); }
    // Turns the address back into its index, so the first package loaded is logged as "unload 0".
    // The pointer has to be one that load or loadAsync returned.
    void unload(void* p) override { m_log.add("unload", static_cast<s32>(static_cast<u8*>(p) - packages)); }
    s32 create(s16 package, s16 number) override
    {
        m_log.add("create", package, number);
        // Counts down one refusal per call: with failCreates at 2, two creates return -1 and the
        // third gets a handle. The refused calls are logged too.
        if (failCreates > 0) {
            --failCreates;
            return -1;
        }
        // The lowest free handle is taken, so handles are reused: with 0 and 1 alive, destroying 0
        // makes the next create return 0 again. With all 32 in use the result is -1.
        for (s32 h = 0; h < 32; ++h) {
            if (!used.count(h)) {
                used.insert(h);
                running.insert(h);
                made[h] = {package, number};
                return h;
            }
        }
        return -1;
    }
    void destroy(u32 h) override
    {
        m_log.add("destroy", static_cast<s32>(h));
        // Frees the handle for reuse. The entry in `made` stays until the handle is given out
        // again, so a test can still see what a destroyed instance was.
        used.erase(static_cast<s32>(h));
        running.erase(static_cast<s32>(h));
    }
    bool isRunning(u32 h) override { return running.count(static_cast<s32>(h)) != 0; }
    void setViewClip(u32 h, bool on) override { m_log.add("clip", static_cast<s32>(h), on); }
    // Kept by handle instead of logged, so the map holds the last position set; rotations are
    // treated the same way.
    void setPosition(u32 h, Fixed32 x, Fixed32 y, Fixed32 z) override { positions[static_cast<s32>(h)] = {x, y, z}; }
    void setScale(u32 h, Fixed32 x, Fixed32 y, Fixed32 z) override { m_log.add("scale", static_cast<s32>(h), x, y, z); }
    bool setRotationMatrix(u32 h, const FixedMatrix43& m) override
    {
        rotations[static_cast<s32>(h)] = m;
        return true;
    }
    void update() override { m_log.add("update"); }
    void flush() override { m_log.add("flush"); }

    u8 packages[64] = {};
    u32 nextPackage = 0;
    bool failLoads = false;
    bool loading = false;
    s32 failCreates = 0;
    // `used` holds handles that are taken, `running` those still playing. Erasing a handle from
    // `running` alone ends the effect while its handle stays occupied until destroy.
    std::set<s32> used, running;
    std::map<s32, std::pair<s16, s16>> made;
    std::map<s32, FixedVec3> positions;
    std::map<s32, FixedMatrix43> rotations;

private:
    Log& m_log;
};

// Splits what it is told in two: numbers, labels and messages go to the log, while the points they
// pop at are kept by slot. What it answers is set by the test through two flags.
class RecordingHud : public btl::PlaybackHud {
public:
    explicit RecordingHud(Log& log) : m_log(log) {}
    bool anyNumberShowing() const override { return numbersShowing; }
    bool anyLabelShowing() const override { return labelsShowing; }
    void popNumber(s32 slot, s32 value, const FixedVec3& p, s32 colour) override
    {
        m_log.add("number", slot, value, colour);
        // The point is not part of the log line; a second pop on the same slot overwrites it.
        points[slot] = p;
    }
    void popLabel(s32 slot, const FixedVec3& p, s32 kind) override
    {
        m_log.add("label", slot, kind);
        labelPoints[slot] = p;
    }
    void showTopMessage(s32 id) override { m_log.add("top", id); }
    // Shares the word "top" with the plain message and differs by the extra value: message 5 logs
    // "top 5", message 5 with word 2 logs "top 5 2".
    void showTopMessageWithWord(s32 id, s32 word) override { m_log.add("top", id, word); }
    void hideTopWindow() override { m_log.add("hidetop"); }
    // While this is true the HP cost stage waits, so a test holds the stage by setting it and lets
    // the costs be paid by clearing it. The fake never changes it.
    bool numbersShowing = false;
    bool labelsShowing = false;
    std::map<s32, FixedVec3> points;
    std::map<s32, FixedVec3> labelPoints;

private:
    Log& m_log;
};

// Stands in for the battle around the playback: commands become log lines, and questions are
// answered from the public members. Commands mostly do not alter the answers, so clearLoaders, for
// example, leaves loaderBusy as the test set it.
class RecordingBattle : public btl::PlaybackBattle {
public:
    explicit RecordingBattle(Log& log) : m_log(log) {}
    bool isLoaderBusy() const override { return loaderBusy; }
    void clearLoaders() override { m_log.add("clearLoaders"); }
    // Indexes `rows` directly, so the position has to be 0 to 4. A value of 1 is the back row and
    // 0 the front row; a standing member whose own row differs is made to walk.
    s32 formationRow(s32 position) const override { return rows[position]; }
    void setLightMode(s32 mode) override { m_log.add("light", mode); }
    void notifyHpChanged(BaseBattleCharacter& f) override { m_log.add("hp", f.getId()); }
    void notifyMpChanged(BaseBattleCharacter& f) override { m_log.add("mp", f.getId()); }
    s32 layout() const override { return battleLayout; }
    bool isResourceLoading() const override { return resourceLoading; }
    s32 actionSource() const override { return source; }
    void dimStage() override { m_log.add("dim"); }
    void undimStage() override { m_log.add("undim"); }
    void playSE(s32 group, s32 number, bool stopSame) override { m_log.add("se", group, number, stopSame); }
    void playPairSE(s32 index) override { m_log.add("pairse", index); }
    // Group and number are packed into one key: group 3, number 12 is looked up as 3012. Tests
    // fill `playing` with the same formula, and numbers must stay below 1000 for keys not to
    // collide.
    bool isSEPlaying(s32 group, s32 number) const override { return playing.count(group * 1000 + number) != 0; }
    void loadSEGroup(s32 group) override { m_log.add("segroup", group); }
    void releaseSEGroups() override { m_log.add("releaseSE"); }
    void stopAllSE() override { m_log.add("stopSE"); }
    void stopMusic(s32 fade) override { m_log.add("stopMusic", fade); }
    void showWeapon(BaseBattleCharacter& p, s32 hand, bool shown) override { m_log.add("weapon", p.getId(), hand, shown); }
    s32 abilityShowsWeapons(u32 command) const override
    {
        auto it = weaponBits.find(command);
        // -1 means the command has no ability record, and weapons are then left as they are. That
        // differs from a stored 0, which puts both hands' weapons away.
        return it == weaponBits.end() ? -1 : it->second;
    }
    void releaseActionMotions(BaseBattleCharacter& p, s32 motion) override { m_log.add("release", p.getId(), motion); }
    // Logged under another word than releaseActionMotions, so a test can tell an actor that loses
    // its action's motion sets from a partner that loses a single ability motion.
    void releaseAbilityMotion(BaseBattleCharacter& p, s32 motion) override { m_log.add("ability", p.getId(), motion); }
    bool inContinuingStance(const BaseBattleCharacter& f) const override { return stances.count(f.getId()) != 0; }
    void prepareDefeatEffect(s32 which, s32 strength, s32 camera) override { m_log.add("prepare", which, strength, camera); }
    void startDefeatEffect() override
    {
        m_log.add("startDefeat");
        // Runs only if the test gave screenFrames a positive value. Nothing here counts the frames
        // down, and endDefeatEffect does not clear the flag, so the test ends the effect by
        // setting screenRunning to false.
        screenRunning = screenFrames > 0;
    }
    void triggerDefeatEffect(BaseBattleCharacter& m) override { m_log.add("trigger", m.getId()); }
    bool isDefeatEffectRunning() const override { return screenRunning; }
    void endDefeatEffect() override { m_log.add("endDefeat"); }
    void recordDefeat(BaseBattleCharacter& m) override { m_log.add("recordDefeat", m.getId()); }

    bool loaderBusy = false;
    bool resourceLoading = false;
    s32 source = 0;
    s32 rows[5] = {};
    s32 battleLayout = 0;
    std::set<s32> playing;
    std::map<u32, s32> weaponBits;
    std::set<s32> stances;
    s32 screenFrames = 0;
    bool screenRunning = false;

private:
    Log& m_log;
};

// Lookup tables the test fills with just the records it needs. The bool lookups return false on a
// missing key and leave `out` untouched, so a caller must check the result before reading it.
class FakeRecords : public btl::PresentationRecords {
public:
    bool presentation(u32 p, btl::PresentationRecord* out) const override
    {
        auto it = looks.find(p);
        if (it == looks.end()) return false;
        *out = it->second;
        return true;
    }
    // The second argument plays no part in the lookup: one entry per id answers for all its
    // values.
    bool monsterEffects(u32 p, s32, btl::MonsterEffectInfo* out) const override
    {
        auto it = monsterLooks.find(p);
        if (it == monsterLooks.end()) return false;
        *out = it->second;
        return true;
    }
    bool spell(u32 p, btl::SpellInfo* out) const override
    {
        auto it = spells.find(p);
        if (it == spells.end()) return false;
        *out = it->second;
        return true;
    }
    bool position(u32 p, s32 layout, s32 side, btl::PositionEntry* out) const override
    {
        // Three values in one key: id 7, layout 1, side 0 is stored under 710. Layout and side
        // must each stay below 10, or two different places would share a key.
        auto it = positions.find(p * 100 + layout * 10 + side);
        if (it == positions.end()) return false;
        *out = it->second;
        return true;
    }
    btl::MonsterLook monster(const BaseBattleCharacter& m) const override
    {
        auto it = monsters.find(m.getId());
        // Has no failure result to give, so a monster without an entry gets a default-constructed
        // look.
        return it == monsters.end() ? btl::MonsterLook{} : it->second;
    }
    std::map<u32, btl::PresentationRecord> looks;
    std::map<u32, btl::MonsterEffectInfo> monsterLooks;
    std::map<u32, btl::SpellInfo> spells;
    std::map<u32, btl::PositionEntry> positions;
    std::map<s32, btl::MonsterLook> monsters;
};

// The form changes that matter to later steps, shrink and restore, really alter the fighter's
// conditions; the other commands are only logged.
class RecordingForms : public btl::FighterForms {
public:
    explicit RecordingForms(Log& log) : m_log(log) {}
    void shrink(BaseBattleCharacter& f) override
    {
        f.getConditionSet()->set(btl::cond::kMini);
        m_log.add("shrink", f.getId());
    }
    void restore(BaseBattleCharacter& f) override
    {
        // Clears all three form conditions whichever one was set, so it also works on a fighter
        // that has none of them.
        for (s32 c : {btl::cond::kFrog, btl::cond::kPig, btl::cond::kMini}) f.getConditionSet()->clear(c);
        m_log.add("restore", f.getId());
    }
    void applyDefeatLook(BaseBattleCharacter& m) override { m_log.add("defeatLook", m.getId()); }
    void checkCondition33(BaseBattleCharacter& p) override { m_log.add("check33", p.getId()); }
    void setFloatHeight(BaseBattleCharacter& p, Fixed32 h) override { m_log.add("float", p.getId(), h); }
    void replaceModel(BaseBattleCharacter& p) override { m_log.add("replace", p.getId()); }
    void setBodyState(BaseBattleCharacter& f, s32 s) override { m_log.add("body", f.getId(), s); }
    // One condition at a time can be refused. The default of -1 matches no condition number, since
    // these start at 0, so everything is allowed until a test sets `forbidden`.
    bool stanceAllows(const BaseBattleCharacter&, s32 c) const override { return c != forbidden; }
    void endStance(BaseBattleCharacter& f) override { m_log.add("endStance", f.getId()); }
    void releaseWeapons(BaseBattleCharacter& f) override { m_log.add("releaseWeapons", f.getId()); }
    void noteCancelled(BaseBattleCharacter& f) override { m_log.add("cancelled", f.getId()); }
    bool allPartsDown(const BaseBattleCharacter&) const override { return partsDown; }
    void poseForStandingParts(BaseBattleCharacter& m) override { m_log.add("partsPose", m.getId()); }
    void resyncWithRecord(BaseBattleCharacter& p) override { m_log.add("resync", p.getId()); }
    void clearPowerUp(BaseBattleCharacter& p) override { m_log.add("powerUp0", p.getId()); }
    // The word "toIdle" keeps this apart from the "idle" lines that the fighters log in
    // playStandbyMotion.
    void returnToIdle(BaseBattleCharacter& p) override { m_log.add("toIdle", p.getId()); }
    void startGlow(BaseBattleCharacter& f) override { m_log.add("glow", f.getId()); }
    void clearGlow(BaseBattleCharacter& f) override { m_log.add("unglow", f.getId()); }
    s32 forbidden = -1;
    bool partsDown = true;

private:
    Log& m_log;
};

// A holder that ends its performance after `frames` updates.
class CountingHolder : public btl::SideBehavior {
public:
    // The name is copied into a string and put before every line, so one class serves as both the
    // "player" and the "monster" holder.
    CountingHolder(const char* name, Log& log) : m_name(name), m_log(log) {}
    void reset() override { m_log.add(m_name + " reset"); }
    void start(btl::BattleBehavior&) override { m_log.add(m_name + " start"); }
    void update(btl::BattleBehavior& b) override
    {
        m_log.add(m_name + " update");
        // Equality makes finishStep come once, in the update that reaches `frames`: with 3, the
        // third update ends the performance in that same frame. reset does not touch `updates`, so
        // a test that plays a second action through the same holder sets it back to 0 first;
        // otherwise the count moves on to 2 and misses a `frames` of 1.
        if (++updates == frames) b.finishStep();
    }
    s32 frames = 1;
    s32 updates = 0;

private:
    std::string m_name;
    Log& m_log;
};

// Each test gets eleven fighters, ids 0 to 4 for the party and 5 to 10 for the monsters, and a
// real BattleBehavior over the doubles. A test prepares fighters and doubles, calls startAction,
// then drives the playback frame by frame with update.
class PlaybackTest : public orvtest::ScratchDataTreeTest {
protected:
    static constexpr s32 kInterrupting = 17;

    void SetUp() override
    {
        // The base class goes first because it prepares the data tree that put writes into below.
        orvtest::ScratchDataTreeTest::SetUp();
        std::vector<orvtool::ConditionDesc> conditions;
        for (s16 n = 0; n <= 38; ++n) {
            orvtool::ConditionDesc c;
            c.number = n;
            c.duration = n == 16 ? 4 : 3;
            // Condition 15 carries the same flag as 17, so the table has two conditions of that
            // kind.
            if (n == kInterrupting || n == 15) c.flags = 1;
            // The removal mask has one bit per condition number: bits 8 and 10 give 256 + 1024 =
            // 1280. The 1ull keeps the shift 64 bits wide, which numbers above 31 need.
            if (n == 9) c.removal = (1ull << 8) | (1ull << 10);
            conditions.push_back(c);
        }
        put("condition_parameter.bbd", orvtool::WriteConditionTable(conditions));
        // Has to follow the write, since it reads the table just put into the tree. The instance
        // is shared by the whole process, which is why TearDown unloads it.
        common::ConditionParameter::instance().load();
        // Also shared by the process: cleared first so that nothing set elsewhere shows through,
        // then given this test's effect manager.
        btl::fighterServices() = {};
        btl::fighterServices().effects = &effects;
        for (s32 i = 0; i < 5; ++i) {
            players.emplace_back(std::make_unique<TestPlayer>(i, log));
            // The raw pointer stays valid while the vector grows, because the fighter itself lives
            // on the heap and only its unique_ptr moves.
            roster.party[i] = players.back().get();
            roster.all.push_back(players.back().get());
        }
        for (s32 i = 0; i < 6; ++i) {
            monsters.emplace_back(std::make_unique<TestMonster>(5 + i, log));
            roster.monsters[i] = monsters.back().get();
            roster.all.push_back(monsters.back().get());
        }
        services.roster = &roster;
        services.effects = &effects;
        services.hud = &hud;
        services.battle = &battle;
        services.records = &records;
        services.playerHolder = &playerHolder;
        services.monsterHolder = &monsterHolder;
        services.forms = &forms;
        // Built after the services are filled in. A test that adds another service, such as a form
        // release, sets it in `services` and builds a new BattleBehavior.
        playback = std::make_unique<btl::BattleBehavior>(services);
    }
    void TearDown() override
    {
        // The playback goes first, while the fighters and doubles it was given pointers to still
        // exist; the shared services and the table follow, and the data tree goes last.
        playback.reset();
        btl::fighterServices() = {};
        common::ConditionParameter::instance().unload();
        orvtest::ScratchDataTreeTest::TearDown();
    }

    TestPlayer& player(s32 i) { return *players[i]; }
    TestMonster& monster(s32 i) { return *monsters[i]; }
    // Fighters other than the first `n` players and `m` monsters leave the roster.
    void keep(s32 n, s32 m)
    {
        // keep(2, 1) leaves ids 0, 1 and 5 findable. The others keep their slots and their
        // objects, so a test can still inspect them.
        for (s32 i = n; i < 5; ++i) players[i]->active = 0;
        for (s32 i = m; i < 6; ++i) monsters[i]->active = 0;
    }
    void startAction(BaseBattleCharacter* actor, s32 actionId, u32 command = 0)
    {
        // The request is a member, so the pointer given to start stays valid after this call. Just
        // four fields are written; anything else a test put in the request remains.
        request.actionId = actionId;
        request.commandId = command;
        request.actor = actor;
        // Without an actor the kind is 0, and an action with no table behaviour is then played by
        // the party's holder.
        request.actorKind = actor ? actor->getActorTag() : 0;
        playback->start(&request);
    }

    // Declared before everything that holds a reference to it, so it is constructed first and
    // destroyed last. The same rule puts `backend` before `effects`, and `playback` at the end.
    Log log;
    Roster roster;
    std::vector<std::unique_ptr<TestPlayer>> players;
    std::vector<std::unique_ptr<TestMonster>> monsters;
    FakeBackend backend{log};
    btl::BattleEffect effects{backend};
    RecordingHud hud{log};
    RecordingBattle battle{log};
    FakeRecords records;
    RecordingForms forms{log};
    CountingHolder playerHolder{"player", log};
    CountingHolder monsterHolder{"monster", log};
    btl::PlaybackServices services;
    btl::BehaviorRequest request;
    std::unique_ptr<btl::BattleBehavior> playback;
};

}  // namespace playbacktest
