// A battle for the party actions' tests: the playback's test battle (recording HUD, battle,
// records and effects over a small roster) with the real party holder and form release put
// in, a model double whose motion, frame and end the tests set, and a recording world.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "tests/user/battle/playback/playback_fixture.h"
#include "user/battle/player_action/install_player_actions.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "tests/support/quiet_fighter_models.h"

namespace pacttest {

using playbacktest::Log;

// Lets a test script a battle around the real player actions: it sets what the models and the
// world answer, starts an action and advances the playback frame by frame. FakeModels and
// RecordingWorld share the fixture's log, so motions, sounds, loads and messages can be checked as
// lines in one place. Queries answer from public fields and nothing moves on by itself; a motion
// ends or a load finishes when the test says so. SetUp installs the actions into the services
// before the playback is built on them, and play fills the actor's action record before starting
// it.
struct ModelState {
    // -1 means no motion, the same answer getMotionId gives for a model never touched.
    s32 motion = -1;
    // Fixed-point, 4096 to a frame.
    Fixed32 frame = 0;
    bool end = false;
    bool loop = false;
    s32 rotation[3] = {};
};

// Keeps one ModelState per model number. Writers create the entry on first use; the const readers
// look it up without creating one and fall back to defaults.
class FakeModels : public orvtest::QuietFighterModels {
public:
    explicit FakeModels(Log& log) : m_log(log) {}
    void setRotation(s32 m, s32 x, s32 y, s32 z) override
    {
        models[m].rotation[0] = x;
        models[m].rotation[1] = y;
        models[m].rotation[2] = z;
    }
    void getRotation(s32 m, s32* x, s32* y, s32* z) const override
    {
        auto it = models.find(m);
        *x = it == models.end() ? 0 : it->second.rotation[0];
        *y = it == models.end() ? 0 : it->second.rotation[1];
        *z = it == models.end() ? 0 : it->second.rotation[2];
    }
    // Restarts the motion at frame 0 with its end cleared, even when the same motion is already
    // set. The log line reads model, motion, loop, blend: "motion 0 6108 1 2" is a looping 6108
    // with blend 2.
    void startMotion(s32 m, s32 motion, bool loop, s32 blend) override
    {
        m_log.add("motion", m, motion, loop, blend);
        models[m].motion = motion;
        models[m].frame = 0;
        models[m].end = false;
        models[m].loop = loop;
    }
    // Reports only the flag a test has set; neither the frame nor the loop setting is consulted.
    bool isMotionEnd(s32 m) const override
    {
        auto it = models.find(m);
        return it != models.end() && it->second.end;
    }
    s32 getMotionId(s32 m) const override
    {
        auto it = models.find(m);
        return it == models.end() ? -1 : it->second.motion;
    }
    Fixed32 getMotionFrame(s32 m) const override
    {
        auto it = models.find(m);
        return it == models.end() ? 0 : it->second.frame;
    }

    // Sets the model's motion and whole frame.
    void at(s32 m, s32 motion, s32 frame, bool end = false)
    {
        // Unlike startMotion this logs nothing and leaves the loop setting alone, so a test's own
        // changes can't be mistaken for the action's.
        models[m].motion = motion;
        // Whole frames become fixed-point: frame 9 is stored as 36864.
        models[m].frame = frame * 4096;
        models[m].end = end;
    }
    std::map<s32, ModelState> models;

private:
    Log& m_log;
};

// Stands in for the battle around the actions. Lookups fall back to a neutral answer when a test
// has listed nothing, and commands leave a log line or a stored value to check.
class RecordingWorld : public btl::PlayerActionWorld {
public:
    explicit RecordingWorld(Log& log) : m_log(log) {}
    // For an unlisted command the result is false and the output is left as the caller had it.
    bool commandPresentation(u32 command, btl::CommandPresentation* out) const override
    {
        auto it = presentations.find(command);
        if (it == presentations.end()) return false;
        *out = it->second;
        return true;
    }
    // Looked up by motion alone, so every member shares the same timing record.
    bool hitTiming(const btl::BattlePlayer&, s32 motion, btl::HitTiming* out) const override
    {
        auto it = timings.find(motion);
        if (it == timings.end()) return false;
        *out = it->second;
        return true;
    }
    s32 magicKind(u32 ability) const override { return kinds.count(ability) ? kinds.at(ability) : 0; }
    bool abilityAllowsSilence(u32 ability) const override { return silenceAllowed.count(ability) != 0; }
    // -1 marks an item with no entry, which differs from an entry of 0.
    s32 itemAbility(s32 item) const override { return itemAbilities.count(item) ? itemAbilities.at(item) : -1; }
    bool itemExists(s32 item) const override { return items.count(item) != 0; }
    bool itemIsKind7Equipment(s32) const override { return false; }
    // The offsets keep item and ability names apart and readable in the log: item 1001 gives
    // 51001, ability 300 gives 60300.
    s32 itemNameMessage(s32 item) const override { return 50000 + item; }
    s32 abilityNameMessage(u32 ability) const override { return 60000 + static_cast<s32>(ability); }
    s32 playerNumber(const btl::BattlePlayer& p) const override
    {
        return numbers.count(p.getId()) ? numbers.at(p.getId()) : p.getId();
    }
    // The mask keeps the index within the two weapons, so an even hand number reads entry 0 and an
    // odd one entry 1.
    btl::HandWeapon handWeapon(const btl::BattlePlayer&, s32 hand) const override { return weapons[hand & 1]; }
    u32 forcedAttribute(const btl::BattlePlayer&) const override { return forced; }
    bool holdsKind8Weapon(const btl::BattlePlayer&) const override { return false; }
    // 200 + the kind, plus 1000 times the attribute when the test asks to see it.
    s32 hitEffectPackage(s32 kind, u32 attribute, bool, bool) const override
    {
        // With the attribute shown, kind 3 and attribute 4 give 200 + 3 + 4000 = 4203; otherwise
        // 203.
        return 200 + kind + (packageShowsAttribute ? 1000 * static_cast<s32>(attribute) : 0);
    }
    btl::SoundId hitSound(s32 kind, u32, bool, bool, bool) const override
    {
        // A group of 0 or more overrides the answer for every kind. By default the kind shows in
        // the number: kind 3 gives sound 33 of group 102.
        return tableSound.group >= 0 ? tableSound : btl::SoundId{102, 30 + kind};
    }
    void prepareWeaponMotions(btl::BattlePlayer& p) override { m_log.add("weaponMotions", p.getId()); }
    void loadEffectPackage(s32 n) override { m_log.add("package", n); }
    // Load calls only log and never raise this flag, so a load counts as finished unless a test
    // says otherwise.
    bool isEffectPackageLoading() const override { return packageLoading; }
    void loadSEGroup(s32 g) override { m_log.add("loadSE", g); }
    void startLoadSEGroup(s32 g) override { m_log.add("startSE", g); }
    bool isSEGroupLoading() const override { return seLoading; }
    void loadAbilityMotion(btl::BattlePlayer& p, s32 n) override { m_log.add("abilityMotion", p.getId(), n); }
    bool isMotionLoading() const override { return motionLoading; }
    void addModelMotion(btl::BattlePlayer& p, const char* name) override
    {
        m_log.lines.push_back("addMotion " + std::to_string(p.getId()) + " " + name);
    }
    void removeModelMotion(btl::BattlePlayer& p, const char* name) override
    {
        m_log.lines.push_back("removeMotion " + std::to_string(p.getId()) + " " + name);
    }
    // Encodes who was asked and for which anchor in the point itself: fighter 5 with anchor 2
    // gives (5.0, 2.0, 0).
    bool anchorPoint(btl::BaseBattleCharacter& f, s32 anchor, FixedVec3* out) const override
    {
        *out = FixedVec3{f.getId() * 4096, anchor * 4096, 0};
        return true;
    }
    void setCamera(const FixedVec3& p, const FixedVec3& t) override
    {
        cameraPosition = p;
        cameraTarget = t;
        // Counted because a move to the same place would not show in the stored position and
        // target.
        ++cameraMoves;
    }
    void restoreBattleCamera() override { m_log.add("battleCamera"); }
    void hideHud() override { m_log.add("hideHud"); }
    void showHud() override { m_log.add("showHud"); }
    void setStateFlag(s32 flag, bool on) override { m_log.add("stateFlag", flag, on); }
    bool labelIdle(s32) const override { return !labelBusy; }
    bool anyFighterBusy() const override { return fightersBusy; }
    void playSE(s32 g, s32 n, bool stopSame) override { m_log.add("se", g, n, stopSame); }
    void removeStandEffect(btl::BattlePlayer& p) override { m_log.add("removeStand", p.getId()); }
    void refreshStance(btl::BattlePlayer& p) override { m_log.add("stance", p.getId()); }
    void startIdleMotion(btl::BattlePlayer& p) override { m_log.add("idleMotion", p.getId()); }
    void startAbilityQuake(btl::BaseBattleCharacter& f) override { m_log.add("quake", f.getId()); }
    bool isWireless() const override { return wireless; }
    void startColourPlane() override { m_log.add("tint"); }
    void endColourPlane() override { m_log.add("untint"); }
    void showTopMessageWithNumber(s32 m, s32 v) override { m_log.add("topNumber", m, v); }
    void showTopMessageWithItemName(s32 m, s32 item) override { m_log.add("topItem", m, item); }
    void showTopMessageWithName(s32 m, s32 name) override { m_log.add("topName", m, name); }
    u32 partyMoney() const override { return money; }
    void setPartyMoney(u32 m) override { money = m; }
    s32 monsterPartyMoney() const override { return monsterMoney; }
    void addItem(s32 item, s32 n) override { m_log.add("addItem", item, n); }
    // Only item 5001 has a settable count; other items are reported as absent.
    s32 bagCount(s32 item) const override { return item == 5001 ? elixirs : 0; }
    // Logs the monster alone and returns the prepared roll, so the outcome doesn't depend on
    // chance.
    s32 rollSteal(btl::BaseBattleCharacter&, btl::BaseBattleCharacter& m) override
    {
        m_log.add("rollSteal", m.getId());
        return stealRoll;
    }
    bool hasStealItem(const btl::BaseBattleCharacter&) const override { return monsterHoldsItem; }
    void toggleFormation() override { m_log.add("toggleFormation"); }
    void setStolenItem(btl::BattlePlayer& p, s32 item) override { stolen[p.getId()] = item; }
    void setLandingDistance(btl::BattlePlayer&, Fixed32 d) override { landingDistance = d; }
    void setLeapWord(btl::BattlePlayer& p, s32 v) override { m_log.add("leapWord", p.getId(), v); }
    // Members given a follow-up are hidden unless keepsFollowUps is set, so one recorded by an
    // earlier action doesn't affect a later one by default.
    bool hasFollowUp(const btl::BattlePlayer& p) const override
    {
        return keepsFollowUps && followUps.count(p.getId()) != 0;
    }
    void setFollowUp(btl::BattlePlayer& p, u32 a, Fixed32 w) override
    {
        // The weight is logged as its raw value, so 450.0 appears as 1843200.
        m_log.add("followUp", p.getId(), a, w);
        followUps.insert(p.getId());
    }
    s32 formCounter(const btl::BattlePlayer& p) const override
    {
        return formCounters.count(p.getId()) ? formCounters.at(p.getId()) : 0;
    }
    void clearFormState(btl::BattlePlayer& p, bool counterToo) override { m_log.add("clearForm", p.getId(), counterToo); }
    void releaseModel(btl::BattlePlayer& p) override { m_log.add("releaseModel", p.getId()); }
    void rebuildAppearance(btl::BattlePlayer& p) override { m_log.add("rebuild", p.getId()); }
    void refreshStatusRow(btl::BattlePlayer& p) override { m_log.add("statusRow", p.getId()); }

    std::map<u32, btl::CommandPresentation> presentations;
    std::map<s32, btl::HitTiming> timings;
    std::map<u32, s32> kinds;
    std::set<u32> silenceAllowed;
    std::map<s32, s32> itemAbilities;
    std::set<s32> items;
    std::map<s32, s32> numbers;
    btl::HandWeapon weapons[2];
    u32 forced = 0xFFFF;                  // the member's forced attribute (none)
    bool packageShowsAttribute = false;   // whether the hit-effect package tells the attribute
    btl::SoundId tableSound{-1, -1};      // the hit-sound table's answer (-1: by kind)
    std::set<s32> followUps;              // members given a follow-up ability
    bool keepsFollowUps = false;          // whether hasFollowUp reports them
    bool packageLoading = false, seLoading = false, motionLoading = false;
    bool labelBusy = false, fightersBusy = false, wireless = false, monsterHoldsItem = false;
    FixedVec3 cameraPosition{}, cameraTarget{};
    s32 cameraMoves = 0;
    u32 money = 0;
    s32 monsterMoney = 0;
    s32 elixirs = 0;
    s32 stealRoll = -1;
    std::map<s32, s32> stolen;
    Fixed32 landingDistance = 0;
    std::map<s32, s32> formCounters;

private:
    Log& m_log;
};

class PlayerActionTest : public playbacktest::PlaybackTest {
protected:
    void SetUp() override
    {
        playbacktest::PlaybackTest::SetUp();
        // The actions reach the models through this shared service, so the double is put in before
        // any action is built or run.
        btl::fighterServices().models = &models;
        // A layout without records: every member faces angle 0 at home.
        btl::BattleParameter::instance().setPartyLayoutId(0);
        actions = std::make_unique<btl::PlayerActions>(world, &roster, summonStage(), bgmControl());
        // Has to come before the playback is constructed, which takes the services with the real
        // actions already in them.
        btl::installPlayerActions(*actions, &services);
        playback = std::make_unique<btl::BattleBehavior>(services);
    }
    void TearDown() override
    {
        // Taken down in the reverse of SetUp: the playback works through services that lead to the
        // actions, so it goes first.
        playback.reset();
        actions.reset();
        // The parameter object is a singleton, so the layout is put back to -1 to keep it from
        // reaching later tests.
        btl::BattleParameter::instance().setPartyLayoutId(-1);
        playbacktest::PlaybackTest::TearDown();
    }
    // A derived fixture can override this to supply a stage. SetUp calls it while building the
    // actions, so the object must exist by then.
    virtual btl::SummonStage* summonStage() { return nullptr; }
    virtual btl::BGMControl* bgmControl() { return nullptr; }

    btl::BattlePlayerBehavior& holder() { return actions->holder; }
    // Plays a party action: the actor's action record gets the command and targets.
    void play(s32 actorSlot, s32 actionId, u32 command, std::initializer_list<s16> targets = {}, u32 ability = 0)
    {
        // A reference into the member itself, so fields set beforehand, such as the item, stay in
        // the record.
        btl::BattleAction& a = player(actorSlot).currentAction;
        a.command = command;
        a.ability = ability;
        s32 i = 0;
        // Fills from slot 0 and leaves later entries as they were, so a shorter list doesn't erase
        // targets from an earlier play. The list must fit the array.
        for (s16 t : targets) a.targets[i++] = t;
        // Adds to the current word before the start, so bits that a test has already set are still
        // there when the action begins.
        playback->setStateWord(playback->stateWord() | btl::play::kKeptAcrossActions);
        // Comes last because handlers already read the command, ability and item while starting;
        // package and motion loads are logged before the first update.
        startAction(&player(actorSlot), actionId, command);
    }
    // Frames until the playback leaves its performing stage (at most `limit`); -1 if never.
    s32 runUntilPerformed(s32 limit)
    {
        // Counts from 1, so the result is the number of updates made: 1 means the very next one
        // ended the performing stage.
        for (s32 n = 1; n <= limit; ++n) {
            playback->update();
            if (playback->stage() != btl::BattleBehavior::kPerform || playback->isFinished()) return n;
        }
        return -1;
    }
    // Every running effect ends.
    void endEffects()
    {
        // Emptying the backend's running set is what ends the effects; the update then lets the
        // effect manager notice. The playback isn't advanced, so an action waiting on an effect
        // reacts at its next update.
        backend.running.clear();
        effects.update();
    }
    // The exact opposite of the condition on which runUntilPerformed stops.
    bool performing() const { return playback->stage() == btl::BattleBehavior::kPerform && !playback->isFinished(); }

    // The log belongs to the base fixture and is therefore built before both doubles, which keep a
    // reference to it.
    FakeModels models{log};
    RecordingWorld world{log};
    // Built in SetUp rather than here, since it needs the prepared roster and the virtual stage
    // and music hooks.
    std::unique_ptr<btl::PlayerActions> actions;
};

}  // namespace pacttest
