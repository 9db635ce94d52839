// Event mode, messages and sound: a script holds the battle in event mode while it stages a
// scene, shows and hides the top message window, changes the music with a fade and loads,
// plays and releases sound-effect groups.
#include "platform/base/panic.h"
#include "user/battle/script/battle_script_engine.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {

// Handlers reach the battle through services that may be null, which they then pass over, and
// through the flags of the shared BattleParameter. Two commands can hold the event over several
// frames: ChangeBgmCommand, which goes through fade, load and start, and LoadingWaitSeCommand,
// which waits for sound groups. Sound effects depend on order: loadAsyncSe begins a load, the wait
// lets it end, and only then may allReleaseSe run.
constexpr s32 kSeVolume = 127;
constexpr s32 kSePan = 0;

BattleParameter& params() { return BattleParameter::instance(); }

void startEventMode(BattleScriptEngine& e, const ScriptInstruction&)
{
    // Besides setting the mode, this empties the queued behaviors and resets the command
    // selection, so that nothing chosen earlier plays into the scene. endEventMode only clears the
    // mode and brings none of it back.
    params().setEventMode(1);
    if (e.services().behavior) e.services().behavior->clearQueues();
    if (e.services().flow) e.services().flow->resetCommandSelection();
}

void endEventMode(BattleScriptEngine&, const ScriptInstruction&) { params().setEventMode(0); }

void showMessage(BattleScriptEngine& e, const ScriptInstruction& in)
{
    // The message number is used directly, without resolve.
    const s32 message = in.word(0);
    ScriptTrace("メッセージ[ %d ]を表示します\n", message);
    if (e.services().messages) e.services().messages->show(static_cast<u32>(message), false);
}

void hideMessage(BattleScriptEngine& e, const ScriptInstruction&)
{
    if (e.services().messages) e.services().messages->hide();
}

void hideGameoverMessage(BattleScriptEngine&, const ScriptInstruction&)
{
    params().setStateFlag(BattleParameter::kNoGameOverMessage);
}

// A single object serves every run of the opcode, so execute sets the members afresh each time.
// They keep the resolved operands, as update runs in later frames and should not depend on
// variables changed since.
class ChangeBgmCommand : public BattleScriptCommandBase {
public:
    enum Step : s32 { kFadingOut = 0, kLoading = 1 };

    bool execute(BattleScriptEngine& e, s32&, const ScriptInstruction& in) override
    {
        m_bgm = e.resolve(in.word(0));
        m_fade = e.resolve(in.word(1));
        ScriptSound* sound = e.services().sound;
        if (!sound) return true;
        // Without a fade the change is complete within execute: stop, free, play, and no wait.
        if (m_fade == 0) {
            sound->stopBgm(0);
            sound->freeBgm();
            sound->playBgm(m_bgm);
            return true;
        }
        sound->stopBgm(m_fade);
        m_step = kFadingOut;
        return false;
    }
    bool update(BattleScriptEngine& e, s32&, const ScriptInstruction&) override
    {
        ScriptSound* sound = e.services().sound;
        if (!sound) return true;
        if (m_step == kFadingOut) {
            // The old music is freed only once the fade has ended, and before the new one is
            // loaded. This call still returns false, so playback begins in a later update at the
            // earliest.
            if (sound->isBgmStopped()) {
                sound->freeBgm();
                sound->loadBgm(m_bgm);
                ScriptTrace("BGM[ %d ]読込\n", m_bgm);
                m_step = kLoading;
            }
            return false;
        }
        if (sound->isBgmLoadPending()) return false;
        // Loaded in the step before: a second load would take a music heap level that
        // no free gives back.
        sound->startLoadedBgm(m_bgm);
        ScriptTrace("BGM[ %d ]再生\n", m_bgm);
        params().setStateFlag(BattleParameter::kOwnMusic);
        return true;
    }

private:
    s32 m_bgm = 0;
    s32 m_fade = 0;
    s32 m_step = kFadingOut;
};

void loadAsyncSe(BattleScriptEngine& e, const ScriptInstruction& in)
{
    // Only begins the load. A script that needs the group follows it with the LoadingWaitSE
    // opcode.
    if (e.services().sound) e.services().sound->startLoadSeGroup(e.resolve(in.word(0)));
}

// One test for both slots: over as soon as no group loads.
class LoadingWaitSeCommand : public BattleScriptCommandBase {
public:
    // Testing here already means that a script with no load running goes on without losing a
    // frame.
    bool execute(BattleScriptEngine& e, s32&, const ScriptInstruction&) override { return ready(e); }
    bool update(BattleScriptEngine& e, s32&, const ScriptInstruction&) override { return ready(e); }

private:
    static bool ready(const BattleScriptEngine& e) { return !e.services().sound || !e.services().sound->isSeLoading(); }
};

void playSe(BattleScriptEngine& e, const ScriptInstruction& in)
{
    if (e.services().sound) e.services().sound->playSe(e.resolve(in.word(0)), e.resolve(in.word(1)), true, kSeVolume, kSePan);
}

void allReleaseSe(BattleScriptEngine& e, const ScriptInstruction&)
{
    ScriptSound* sound = e.services().sound;
    if (!sound) return;
    // Releasing during a load is fatal, so a script has to wait for its loads before this command.
    if (sound->isSeLoading()) OS_PanicHalt("battle_sound", __LINE__, "se is loading.");
    sound->releaseAllSe();
}

}  // namespace

void AddEventCommands(CommandSink& owned, BattleScriptCommandBase** table)
{
    PlaceFunction(owned, table, bsc::kStartEventMode, startEventMode);
    PlaceFunction(owned, table, bsc::kEndEventMode, endEventMode);
    PlaceFunction(owned, table, bsc::kShowMessage, showMessage);
    PlaceFunction(owned, table, bsc::kHideMessage, hideMessage);
    PlaceFunction(owned, table, bsc::kHideGameoverMessage, hideGameoverMessage);
    PlaceCommand(owned, table, std::make_unique<ChangeBgmCommand>(), {bsc::kChangeBGM});
    PlaceFunction(owned, table, bsc::kLoadAsyncSE, loadAsyncSe);
    PlaceCommand(owned, table, std::make_unique<LoadingWaitSeCommand>(), {bsc::kLoadingWaitSE});
    PlaceFunction(owned, table, bsc::kPlaySE, playSe);
    PlaceFunction(owned, table, bsc::kAllReleaseSE, allReleaseSe);
}

}  // namespace btl
