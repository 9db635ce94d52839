// A script model on the battle stage: a handle on one character of the scene's character
// manager, with its own loading steps (model and texture, then a named sub-texture) and
// alpha fades of the model and its shadow. Every symbol is listed in the battle-wide list of
// symbols, whose visibility pass hides them all while the battle hides event symbols.
//
// The palette flasher beside it flashes up to four characters' palettes in one of three
// patterns; its owners fill the indices and step it.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

namespace btl {

class ScriptModels;

inline constexpr const char* kEventSymbolSource = "battle_event_symbol";

// A fade of an alpha value 0..31 over some frames.
struct AlphaFade {
    s32 frames = 0;
    s32 start = 31;
    s32 target = 31;
    s32 count = 0;

    // Starts a fade from `from`; frames 0 is applied by the caller at once.
    void begin(s32 from, s32 to, s32 length);
    // One frame: true with the value to apply; false when no fade runs.
    bool step(s32* value);
};

class BattleEventSymbol {
public:
    static constexpr u32 kListCapacity = 10;
    static constexpr u32 kTextBytes = 32;
    enum LoadState : s32 { kIdle = 0, kLoadingModel = 1, kLoadingTexture = 2 };

    BattleEventSymbol();
    ~BattleEventSymbol();
    BattleEventSymbol(const BattleEventSymbol&) = delete;
    BattleEventSymbol& operator=(const BattleEventSymbol&) = delete;

    // The character manager the symbol works on (set by its owner before use).
    void attach(ScriptModels* models) { m_models = models; }

    // Deletes a model it has and asks for the new one; fatal "model create failed[ %s ]."
    // when the manager cannot start it.
    void create(const char* modelName, const char* textureName);
    void remove();
    bool isModelLoading() const;
    bool isMotionLoading() const;
    bool isTextureLoading() const;
    void addMotion(const char* name);
    void startMotion(s32 motion, bool loop, s32 blend);
    void setPosition(const FixedVec3& position);
    void setRotation(u16 x, u16 y, u16 z);
    void setScale(const FixedVec3& scale);
    void setAlpha(s32 alpha, s32 frames);
    void setShadowAlpha(s32 alpha, s32 frames);
    void setShow(bool shown) { visible = shown ? 1 : 0; }
    void setShadowShow(bool shown);
    // The position, and the shadow derived from its height.
    void placeWithShadow(const FixedVec3& position);
    // One frame: loading steps, then the alpha fade, then the shadow fade.
    void update();

    // Every listed symbol hidden when `hideAll` or not shown by its script.
    static void updateVisibility(bool hideAll);

    bool hasModel() const { return characterIndex >= 0; }

    s16 characterIndex = -1;
    char textureName[kTextBytes] = {};
    s32 loadState = kIdle;
    AlphaFade alpha;
    AlphaFade shadow;
    u8 visible = 0;

private:
    ScriptModels* m_models = nullptr;
};

// Rotation operand in degrees (20.12) to a 16-bit angle, to the nearest step.
u16 DegreesToAngle(Fixed32 degrees);

class BattlePaletteFlash {
public:
    static constexpr u32 kTargets = 4;

    explicit BattlePaletteFlash(ScriptModels* models = nullptr) : m_models(models) {}
    // One frame of the pattern (1, 2 or 3; any other stops a flash).
    void step(s32 mode);

    s32 targets[kTargets] = {-1, -1, -1, -1};
    u8 flashing = 0;
    u16 counter = 0;

private:
    void apply(u16 colour);
    ScriptModels* m_models;
};

}  // namespace btl
