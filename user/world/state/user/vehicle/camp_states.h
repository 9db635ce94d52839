// States that interrupt walking: the camp (a rest staged with a tent model and music while
// the screens go dark), the leader change, and the three naming states that hand over to
// the name entry part.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/sound/ds_sound.h"
#include "user/world/state/world_state.h"

namespace pl {
class Player;
}

namespace world {

class WorldTask;

// The field model a party member shows (the member's model handle unless replaced).
using MemberModelSource = s32 (*)(const pl::Player* member);
void wsSetMemberModelSource(MemberModelSource source);
s32 wsMemberModel(const pl::Player* member);

class WSEncampment : public WorldState {
public:
    static constexpr s32 kDarkFrames = 200;
    static constexpr u32 kCampMusic = 56;

    // The party's field models, released before the tent is shown and loaded again after.
    using ModelHook = void (*)();
    static void setModelHooks(ModelHook release, ModelHook reload);

    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;

    s32 step() const { return m_step; }
    s32 counter() const { return m_counter; }
    s32 campModel() const { return m_campModel; }

private:
    static inline ModelHook s_release = nullptr;
    static inline ModelHook s_reload = nullptr;

    s32 m_step = 0;
    s32 m_counter = 0;
    s32 m_campModel = -1;
    s32 m_savedMusic = -1;
    ds::snd::BgmHandle m_bgm;
    WorldTask* m_modelFader = nullptr;
    FixedVec3 m_modelPosition{};
};

class WSChangeSymbol : public WorldState {
public:
    u32 wsProcess(WorldStateContext* context) override;
};

// The three naming states: fade out, keep the player's place, send the name entry part
// the name to edit and end the world part.
class WSNaming : public WorldState {
public:
    static constexpr u8 kNameLength = 5;

    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

protected:
    virtual char16_t* destination() = 0;
    virtual s32 mode() const = 0;
};

class WSScribWell : public WSNaming {
protected:
    char16_t* destination() override;
    s32 mode() const override;
};

class WSHeartWell : public WSNaming {
protected:
    char16_t* destination() override;
    s32 mode() const override;
};

class WSPlayerScribWell : public WSNaming {
public:
    static constexpr u32 kNameUnits = 13;
    // The static buffer the player's name is edited in.
    static char16_t* nameBuffer();

protected:
    char16_t* destination() override;
    s32 mode() const override;
};

}  // namespace world
