// The cut-scene part (part 7): plays a cut-scene from its own scripts, cast list and
// message file on a stage of its own with the event camera, and when the scene ends picks
// the part that follows: the field at the return place, another cut-scene, the event
// theatre, a battle, the debug lobby or the ending's next part.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_msd.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/event/main/cutscene_battle_sprite.h"
#include "user/framework/part/game_part.h"

namespace world {
class EndingRun;
}

namespace evt {

class ContEventManager;

class ContEventPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 7;
    static constexpr u32 kGlobalScriptEntry = 194;
    static constexpr u32 kResidentEffects = 533;
    static constexpr u32 kFrameRate = 30;
    static constexpr u8 kEndingGroup = 27;
    static constexpr const char* kEndingSong = "voice/song_edit_32k.akb";

    static ContEventPart& instance();
    ~ContEventPart() override;

    void doInitialize() override;
    void doUninitialize() override;
    void preUpdate() override;
    void draw() override;
    void update() override;

    // The character budget of an event group.
    static u8 characterBudget(u32 group);
    // Picks and requests the part that follows (the manager reported the scene finished).
    static void chooseNextPart();
    // One frame of the scripts; while a confirmed skip runs, more frames until it ends (a
    // skipped scene runs to its end within one part frame). Answers the frames run.
    static u32 runScripts(ContEventManager& manager);

    // The voice channels as the scene starts them: the ending group's song waits paused on
    // channel 0 until the first frame; other groups start them deferred, with nothing on.
    static void startVoices(u32 group);
    // The ending group's frame before its scripts: the paused channels go on (once), the
    // ending pages step, and pad B or a new touch clears the flag the ending script polls.
    void stepEnding(u16 trigger, bool touched);
    // The common sound effects, loaded again after the scene's sound heaps were popped.
    static void reloadSoundEffects();
    // Leaving cut-scene 1-0 on a sub screen that is neither fully white nor fully black
    // leaves both screens black.
    static void settleClosingBrightness(u32 group, u32 number);
    // Stops the program when the script or the cast-list archive is missing.
    static void checkArchives();

    world::EndingRun* endingRun() const { return m_ending; }
    ds::sys3d::Scene& sceneA() { return m_sceneA; }
    const CutsceneBattleSprite& battleSprite() const { return m_battleSprite; }

private:
    ContEventPart() = default;
    void loadFiles(const char* base);
    void releaseFiles();

    void* m_cast = nullptr;
    void* m_global = nullptr;
    void* m_local = nullptr;
    void* m_messages = nullptr;
    DGSMsd* m_messageFile = nullptr;  // the message file as the message windows find it
    u32 m_castSize = 0, m_globalSize = 0, m_localSize = 0, m_messagesSize = 0;
    ds::sys3d::Scene m_sceneA;
    ds::sys3d::Scene m_sceneB;
    u32 m_heapFreeAtStart = 0;
    s32 m_heapBlocksAtStart = 0;
    bool m_windowSystem = false;
    world::EndingRun* m_ending = nullptr;  // the ending group's pages
    u8 m_voicesResumed = 0;
    CutsceneBattleSprite m_battleSprite;  // every group but the ending's
    u8 m_savedInputMode = 0;  // the pad's input-mode byte as the scene found it
};

void registerContEventPart();

}  // namespace evt
