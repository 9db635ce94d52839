// The paging's visitor as a script model of the battle: a battle event symbol on the script
// models, which also remembers where it was put and how it was turned.
#pragma once

#include "user/battle/player_action/presented_symbol.h"
#include "user/battle/script/battle_event_symbol.h"

namespace btl {

class ScriptModels;

class EventSymbolVisitor final : public PresentedSymbol {
public:
    void attach(ScriptModels* models) { m_symbol.attach(models); }

    void create(const char* modelName) override { m_symbol.create(modelName, ""); }
    void release() override { m_symbol.remove(); }
    bool isModelLoading() const override { return m_symbol.isModelLoading() || m_symbol.isTextureLoading(); }
    void addMotion(const char* name) override { m_symbol.addMotion(name); }
    bool isMotionLoading() const override { return m_symbol.isMotionLoading(); }
    // The battle's pass over its symbols hides those not shown.
    void setActive(u8 active) override { m_symbol.setShow(active != 0); }
    void placeAt(const FixedVec3& position) override;
    FixedVec3 modelPosition() const override { return m_position; }
    void setModelRotation(u16 x, u16 y, u16 z) override;
    u16 modelYaw() const override { return m_yaw; }
    void startMotion(s32 motion, bool loop, s32 blend) override { m_symbol.startMotion(motion, loop, blend); }
    void fadeAlpha(s32 alpha, s32 frames) override { m_symbol.setAlpha(alpha, frames); }
    void update() override { m_symbol.update(); }

    const BattleEventSymbol& symbol() const { return m_symbol; }

private:
    BattleEventSymbol m_symbol;
    FixedVec3 m_position{};
    u16 m_yaw = 0;
};

}  // namespace btl
