// The boss with three expressions its actions cycle through, an attached effect that follows
// it and can sink into the ground, and element defences its actions change while it fights.
// The expression lives in character variable 0 (1: the effect shows after a return), where
// its battle script reads it.
#pragma once

#include "user/rules/battle/monster/battle_monster.h"

namespace btl {

// The attached effect: the battle's effect manager installs it.
class AuraEffects {
public:
    virtual ~AuraEffects() = default;
    virtual s32 create(u32 effect, u32 subIndex, const FixedVec3& at) = 0;
    virtual void move(s32 handle, const FixedVec3& at) = 0;
    virtual void setVisible(s32 handle, bool visible) = 0;
    virtual void destroy(s32 handle) = 0;
};
AuraEffects* setAuraEffects(AuraEffects* effects);

class BattleQuorvel : public BattleMonster {
public:
    static constexpr u32 kAuraEffect = 720;
    static constexpr u32 kAuraSubIndex = 1;
    static constexpr s32 kBlendFrames = 5;
    static constexpr s32 kSinkDepth = 10;
    // The master records whose element words its actions change (223 and 225 share the
    // monster reference of 168 and 199).
    static constexpr s32 kSharedRecords[4] = {168, 199, 223, 225};
    // Record words: absorb, resist, weak.
    static constexpr u32 kAbsorbAt = 84;
    static constexpr u32 kResistAt = 86;
    static constexpr u32 kWeakAt = 100;

    ~BattleQuorvel() override;
    s32 mbGetSpecialKind() const override { return kExpressionKind; }
    bool mbCreateModel() override;
    void mbUpdateModel() override;
    void mbReleaseModel() override;
    void applyPosition() override;
    void onModelStateRequest() override;

    // Plays 301/302/303 for expression 0/1/2 and steps to the next.
    void changeExpression();
    // Plays 401/402/403 and steps back; the effect then shows.
    void returnExpression();
    void startSink(s32 frames);
    void createAura();
    // Each changes the four shared records' words, then the fighter's own blocks. These
    // writes to the master records stay for the rest of the program: later battles with
    // these monsters start with the changed defences.
    void addAbsorbBits(u16 mask);
    void addWeakBits(u16 mask);
    void removeAbsorbBits(u16 mask);
    void removeResistBits(u16 mask);
    void removeWeakBits(u16 mask);

    s32 auraEffect = -1;
    u8 sinkActive = 0;
    s32 sinkFrames = 0;
    s32 sinkCounter = 0;
    // Where the effect was last put.
    FixedVec3 auraPosition{};

private:
    void destroyAura();
    void playOnce(u32 motion);
    template <typename Change>
    void changeRecords(u32 offset, Change change);
};

}  // namespace btl
