// What the summon needs to set the battle aside for its cut-scene and to rebuild it after:
// the screens' fades, the party's and monsters' models, the HUD and status display, the
// scene camera, the frame rate and the event cast that plays the cut-scene.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace btl {

class BattlePlayer;

// The cut-scene of one summon: an event script with its own camera and faces.
class SummonCast {
public:
    virtual ~SummonCast() = default;
    virtual void start(s32 eventId, s32 mode) = 0;
    // True when the cut-scene is over.
    virtual bool update() = 0;
    virtual void setNearFar(Fixed32 nearPlane, Fixed32 farPlane) = 0;
};

class SummonStage {
public:
    static constexpr s32 kCameraModeCast = 3;
    static constexpr s32 kCameraModeBattle = 4;

    virtual ~SummonStage() = default;
    // Both screens: to black at once, or back over `frames`.
    virtual void fadeOut() = 0;
    virtual bool isFadedOut() const = 0;
    virtual void fadeIn(s32 frames) = 0;
    virtual bool isFadedIn() const = 0;

    virtual void releasePartyModels() = 0;
    // Every present member reloads its model and standing state (body-motion request 38).
    virtual void rebuildPartyModels() = 0;
    virtual void setMonstersHidden(bool hidden) = 0;
    virtual void setStageHidden(bool hidden) = 0;
    // Map "b%02d" of the battle map, or the special stage of battle map 24.
    virtual void restoreStage() = 0;

    virtual void hideHud() = 0;
    virtual void showHud() = 0;
    virtual bool hasAutoIcon() const = 0;
    virtual void setAutoIconShown(bool shown) = 0;
    // Removes the button groups 0 and 1 and closes the item sub-list when open.
    virtual void clearButtons() = 0;

    // The status display: off, cleared and laid out 7; on again.
    virtual void setStatusShown(bool shown) = 0;
    virtual void clearStatusForCutScene() = 0;
    virtual void refreshStatusMember(BattlePlayer& player) = 0;

    virtual bool stateFlag(s32 flag) const = 0;
    virtual void setStateFlag(s32 flag, bool on) = 0;
    virtual void resetFaces() = 0;
    // A missing face file is a fatal stop.
    virtual void openFaces() = 0;
    virtual void closeFaces() = 0;

    // A new cut-scene cast, or null when it cannot be made.
    virtual std::unique_ptr<SummonCast> createCast() = 0;
    // The scenes use the cast's camera (and event commands reach it), or the battle's again.
    virtual void useCastCamera(SummonCast& cast) = 0;
    virtual void useBattleCamera() = 0;
    virtual void setCameraMode(s32 mode) = 0;

    virtual void setFrameRate(s32 rate) = 0;
    virtual void setSummonEvent(u8 value) = 0;
    virtual void whitenToonTable() = 0;
    virtual void greyToonTable() = 0;

    // The summon record's event of an action parameter; false when there is none.
    virtual bool summonEvent(u32 parameter, s32* eventId) const = 0;
    virtual s32 monsterPartyId() const = 0;
    // Stops the battle as the script's end-battle command does.
    virtual void endBattle() = 0;
};

}  // namespace btl
