// Party sides over plain test fighters: five members and six monster slots the test fills,
// with every battle step recorded as one line.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "user/rules/battle/character/party_sides.h"

namespace chartest {

using btl::BaseBattleCharacter;
using fightertest::TestFighter;

// A test fighter with a party position, an attach point and its own opening count.
class SideFighter : public TestFighter {
public:
    // The position given here is the party slot that getCharacterIndex reports, while id and side
    // go on to TestFighter.
    SideFighter(s32 id, s32 side, s32 position) : TestFighter(id, side), position(position) {}
    s32 getCharacterIndex() const override { return position; }
    // Answers true for every call and writes through out unchecked, so out must not be null. The
    // base body instead answers false and leaves the point as it was.
    bool getAttachPointScreenPos(FixedVec3* out) const override
    {
        *out = attach;
        return true;
    }
    bool isModelLoading() const override { return loading; }
    void hook9() override { ++openings; }
    // Replaces the inherited step without calling it, so a requested model state stays pending
    // behind battle flag 38 and only the count moves.
    void applyModelState() override { ++modelStates; }
    void refreshConditionColour() override { ++colourRefreshes; }
    s32 getCurrentMp() const override { return mpValue.current; }
    s32 getMaxMp() const override { return mpValue.maximum; }
    // Hides the inherited position vector: on a SideFighter this name means the slot number, and
    // the place in the world has to be reached through the base class.
    s32 position;
    FixedVec3 attach{};
    bool loading = false;
    int openings = 0;
    int modelStates = 0;
    int colourRefreshes = 0;
    CurMaxValue mpValue{0, 0};
};

// Steps that would change the party only add a line to log, while the queries leave no trace. The
// member pointers belong to the test and are not deleted here.
class FakePlayerParty : public btl::PlayerPartySide {
public:
    // An empty slot and a slot past the last both give nullptr. The slot is unsigned, so a
    // negative number also ends up out of range.
    BaseBattleCharacter* member(u32 slot) const override { return slot < 5 ? members[slot] : nullptr; }
    void resetMembers() override { log.push_back("party reset"); }
    // Puts nobody into the slots; the test sets members itself.
    void fill(btl::BattleCharacterManager&) override { log.push_back("party fill"); }
    void buildAllModelsNow() override { log.push_back("party models"); }
    void placeAll() override { log.push_back("party place"); }
    void update() override { log.push_back("party update"); }
    void releaseModels() override { log.push_back("party release"); }
    void reinitializeMembers() override { log.push_back("party reinit"); }
    // Everyone may take experience until the test adds their id to noExperience.
    bool canTakeExperience(const BaseBattleCharacter& m) const override { return !noExperience.count(m.getId()); }
    void removeStoneDisplay(BaseBattleCharacter& m) override { log.push_back("stone off " + std::to_string(m.getId())); }

    BaseBattleCharacter* members[5] = {};
    std::set<s32> noExperience;
    std::vector<std::string> log;
};

// Keeps its own log, apart from the party's, so the order of steps is recorded within one side but
// not between the two.
class FakeMonsterParty : public btl::MonsterPartySide {
public:
    BaseBattleCharacter* monster(u32 slot) const override { return slot < 6 ? monsters[slot] : nullptr; }
    BaseBattleCharacter* defaultMonster() const override { return defaultOne; }
    void reset() override { log.push_back("monsters reset"); }
    void setup(btl::BattleCharacterManager&) override { log.push_back("monsters setup"); }
    // The log line tells the two ways of loading apart. The loading flag is not raised here; the
    // test sets it.
    void reloadModels(bool async) override { log.push_back(async ? "monsters models async" : "monsters models"); }
    void applyTransforms() override { log.push_back("monsters transforms"); }
    void applyModelStates() override { log.push_back("monsters model states"); }
    void updateFrame() override { log.push_back("monsters frame"); }
    bool isAnyModelLoading() const override { return loading; }
    void releaseModels() override { log.push_back("monsters release"); }
    void deleteMonsters() override
    {
        log.push_back("monsters delete");
        // Empties the slots without deleting the fighters, which the test still owns. The default
        // monster stays set.
        for (BaseBattleCharacter*& m : monsters) m = nullptr;
    }
    void resetAfterBattle() override { log.push_back("monsters totals"); }
    u32 getExp() const override { return exp; }

    BaseBattleCharacter* monsters[6] = {};
    BaseBattleCharacter* defaultOne = nullptr;
    bool loading = false;
    u32 exp = 0;
    std::vector<std::string> log;
};

}  // namespace chartest
