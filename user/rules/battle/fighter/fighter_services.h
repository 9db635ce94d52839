// What a fighter needs from outside the battle rules, as narrow interfaces: its model in the
// character manager, the battle effects, the HUD, the battle camera and sound, and the
// behaviour manager. The battle installs them for its run (`fighterServices`); tests put
// recording doubles in. A service left null is skipped.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/matrix.h"
#include "platform/nitro/math/vector.h"

class ItemBag;

namespace ds::sys3d {
class CModel;
}

namespace btl {

class BaseBattleCharacter;

// The fighters' models, by the record index the character manager gave them.
class FighterModels {
public:
    virtual ~FighterModels() = default;
    // A model load under way.
    virtual bool isLoading(s32 model) const = 0;
    virtual void setPosition(s32 model, const FixedVec3& position) = 0;
    virtual void setRotation(s32 model, s32 x, s32 y, s32 z) = 0;
    virtual void getRotation(s32 model, s32* x, s32* y, s32* z) const = 0;
    virtual bool hasMotion(s32 model, s32 motion) const = 0;
    virtual void startMotion(s32 model, s32 motion, bool loop, s32 blend) = 0;
    virtual bool isMotionEnd(s32 model) const = 0;
    virtual s32 getMotionId(s32 model) const = 0;
    virtual Fixed32 getMotionFrame(s32 model) const = 0;
    virtual void setMotionSpeed(s32 model, Fixed32 speed) = 0;
    virtual void setAlpha(s32 model, s32 percent) = 0;
    // The alpha on the models' own 0-31 scale (-1: every material's own alpha again).
    virtual void setAlphaRaw(s32 model, s32 raw) = 0;
    virtual s32 getAlphaPercent(s32 model) const = 0;
    virtual void setShadowAlpha(s32 model, s32 percent) = 0;
    virtual s32 getShadowAlpha(s32 model) const = 0;
    virtual void setShadowScale(s32 model, const FixedVec3& scale) = 0;
    // Lighting of the whole model: the polygon mode, the enabled lights (bit per light),
    // the material's ambient and diffuse colours and its emission colour (Rgb555).
    virtual void setPolygonMode(s32 model, u32 mode) = 0;
    virtual void setLightMask(s32 model, u32 mask) = 0;
    virtual void setMaterial(s32 model, u16 ambient, u16 diffuse) = 0;
    virtual void setEmission(s32 model, u16 colour) = 0;
    virtual ds::sys3d::CModel* getModel(s32 model) = 0;
    virtual void getMatrix(s32 model, FixedMatrix43* out) const = 0;
    // False when the model has no joint of that name.
    virtual bool getJointMatrix(s32 model, const char* joint, FixedMatrix43* out, bool recompute) = 0;
};

// The battle effect manager's live-effect test.
class BattleEffects {
public:
    virtual ~BattleEffects() = default;
    virtual bool isAlive(s32 handle) const = 0;
};

// The HUD's numbers of a fighter.
class BattleHud {
public:
    virtual ~BattleHud() = default;
    virtual void refreshNumbers(const BaseBattleCharacter& fighter) = 0;
};

// The battle camera: where it stands, and a world point on the screen.
class BattleView {
public:
    virtual ~BattleView() = default;
    virtual FixedVec3 cameraPosition() const = 0;
    virtual void worldToScreen(const FixedVec3& point, s32* x, s32* y) const = 0;
    // Shakes the camera for `frames` frames around where it stands, by random offsets
    // within the amplitudes (x and y share one).
    virtual void startShake(s32 frames, Fixed32 amplitudeXY, Fixed32 amplitudeZ) = 0;
};

class BattleSounds {
public:
    virtual ~BattleSounds() = default;
    // Stops the same effect first; volume 127, pan 0.
    virtual void playSE(s32 group, s32 id) = 0;
};

class BattlePlayer;

// A party member's model work: loading steps, visibility, fades, the standby motion, hit
// reactions and body motions (the battle's player models). Without one a member keeps its
// own simple steps.
class PlayerPresentation {
public:
    virtual ~PlayerPresentation() = default;
    virtual bool onModelLoaded(BattlePlayer& player) = 0;
    virtual void onModelStateRequest(BattlePlayer& player) = 0;
    virtual bool playStandbyMotion(BattlePlayer& player, s32 blend) = 0;
    virtual void hitReaction(BattlePlayer& player) = 0;
    virtual void applyPosition(BattlePlayer& player) = 0;
    virtual bool fadeInStep(BattlePlayer& player, s32 steps) = 0;
    virtual bool fadeOutStep(BattlePlayer& player, s32 steps) = 0;
    virtual void startMotion(BattlePlayer& player, s32 motion, bool loop, s32 blend) = 0;

    // ---- the party's model loops and the anchor points
    virtual void createModel(BattlePlayer& player, bool async) = 0;
    virtual void buildModelNow(BattlePlayer& player, bool keepEffects) = 0;
    // The member's own model asked for (a join, a return to human); false when refused.
    virtual bool createOwnModelAsync(BattlePlayer& player, bool keepEffects) = 0;
    virtual void releaseModel(BattlePlayer& player) = 0;
    virtual void destroyConditionMark(BattlePlayer& player) = 0;
    virtual void refreshConditionMarks(BattlePlayer& player) = 0;
    virtual void followConditionMark(BattlePlayer& player) = 0;
    virtual void emptyHand(BattlePlayer& player, u32 hand) = 0;
    virtual void updateHandItem(BattlePlayer& player, u32 hand) = 0;
    // Both hand item models moved to a point (a member in the air).
    virtual void moveHandItems(BattlePlayer& player, const FixedVec3& point) = 0;
    virtual void setAppearance(BattlePlayer& player, s32 alpha, s32 shadow) = 0;
    virtual void updateStoneLook(BattlePlayer& player) = 0;
    // One frame of the body-motion states.
    virtual void stepMotion(BattlePlayer& player) = 0;
    // The model at half its size, the shadow to match, both hand items shown.
    virtual void shrinkToMini(BattlePlayer& player) = 0;
    // The chest joint's position; false without a model or the joint.
    virtual bool chestPoint(const BattlePlayer& player, FixedVec3* out) const = 0;
};

// The frog and pig changes of fighters that do not make them themselves (the party
// members: the battle's player forms). Without one such a fighter refuses them.
class FighterFormChanges {
public:
    virtual ~FighterFormChanges() = default;
    virtual bool toFrog(BaseBattleCharacter& fighter, s32 force) = 0;
    virtual bool toPig(BaseBattleCharacter& fighter, s32 force) = 0;
};

// The battle's own running state that a fighter reports to.
class BattleRules {
public:
    virtual ~BattleRules() = default;
    // The behaviour manager drops the fighter from its queues.
    virtual void requestRemoval(BaseBattleCharacter& fighter) = 0;
    // The running part's id.
    virtual s32 currentPartId() const = 0;
};

struct FighterServices {
    FighterModels* models = nullptr;
    BattleEffects* effects = nullptr;
    BattleHud* hud = nullptr;
    BattleView* view = nullptr;
    BattleSounds* sounds = nullptr;
    BattleRules* rules = nullptr;
    ItemBag* bag = nullptr;  // the party's bag, for reserved items
    PlayerPresentation* players = nullptr;
    FighterFormChanges* formChanges = nullptr;
};

// The services of the running battle (all null outside one).
FighterServices& fighterServices();

}  // namespace btl
