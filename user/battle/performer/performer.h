// The vanishing effects the action playback runs on fighters (a slanted wipe, a model split
// into pieces, a line-by-line chop, a fade to transparency), and the one holder that runs the
// selected one every frame and draws it in the scene.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "system/ds/device/system/ds_blank_task.h"
#include "system/ds/sys3d/model/ds_sys3d_scene_render_object.h"

namespace btl {

class BaseBattleCharacter;

// What the performers draw and where a fighter stands on the screen; the battle's display
// installs it (`setPerformerView`). Without one nothing is drawn and a fighter's top line is
// its height in whole units.
class PerformerView {
public:
    virtual ~PerformerView() = default;
    // The screen line of the fighter's top.
    virtual u16 topLine(const BaseBattleCharacter& fighter) const = 0;
    // The wipe's screen quad: its near and far edges (0 to 1.0 across the screen).
    virtual void drawWipe(Fixed32 nearEdge, Fixed32 farEdge, Fixed32 farEdgeShift) = 0;
    // The split model's pieces, moved apart by `spread` in camera space.
    virtual void drawPieces(const BaseBattleCharacter& fighter, Fixed32 spread) = 0;
};
PerformerView* setPerformerView(PerformerView* view);

class Performer {
public:
    virtual ~Performer() = default;
    virtual void setTarget(BaseBattleCharacter& fighter) = 0;
    virtual void start() = 0;
    // True while it runs.
    virtual bool update() = 0;
    virtual void draw() = 0;
    virtual void end() = 0;
};

// A slanted wipe over the screen: the near edge sweeps across, then the far edge follows.
class BPSlantVanish : public Performer {
public:
    static constexpr Fixed32 kStep = 0x100;
    static constexpr s32 kTargetRawAlpha = 30;
    void setTarget(BaseBattleCharacter& fighter) override;
    void start() override;
    bool update() override;
    void draw() override;
    void end() override {}

    Fixed32 counter = 0;
    Fixed32 nearEdge = 0;
    Fixed32 farEdge = kFixedOne;
    Fixed32 farShift = 0;
};

// The fighter's model split into pieces that move apart.
class BPDivide : public BPSlantVanish {
public:
    // The pieces fly apart for this many frames.
    static constexpr s32 kFrames = 32;
    static constexpr Fixed32 kSpreadStep = 0x400;
    void setTarget(BaseBattleCharacter& fighter) override;
    void start() override;
    bool update() override;
    void draw() override;

    BaseBattleCharacter* target = nullptr;
    s32 frame = 0;
    Fixed32 spread = 0;
};

// The fighters cut line by line from their tops (the line offsets of the handheld's display
// do nothing here: the chop shows only as its duration).
class BPIronChopper : public Performer, public ds::CBlankTask {
public:
    static constexpr u32 kCapacity = 8;
    struct Entry {
        BaseBattleCharacter* fighter;
        u16 line;
    };
    // More than eight targets is fatal "vector size over.".
    void setTarget(BaseBattleCharacter& fighter) override;
    void start() override;
    bool update() override;
    void draw() override {}
    void end() override;
    void onVBlank() override {}
    void onHBlank(u32 line) override {}

    Entry entries[kCapacity] = {};
    u32 count = 0;
    s32 counter = 0;
    s32 duration = 0;
    s32 step = 1;
};

// Every listed fighter fades to transparent over the fade duration.
class BPTranslucence : public Performer {
public:
    static constexpr u32 kCapacity = 11;
    // More than eleven targets is fatal "vector size over.".
    void setTarget(BaseBattleCharacter& fighter) override;
    void start() override { counter = 0; }
    bool update() override;
    void draw() override {}
    // The list is emptied, so that one fade's fighters are not faded again by the next and
    // the limit counts the targets of one fade.
    void end() override { count = 0; }

    BaseBattleCharacter* fighters[kCapacity] = {};
    u32 count = 0;
    s32 counter = 0;
    s32 duration = 1;
};

class BattlePerformer : public ds::sys3d::SceneRenderObject {
public:
    enum Kind : u32 { kSlantVanish = 0, kDivide = 1, kIronChopper = 2, kTranslucence = 3 };

    // The program's one holder.
    static BattlePerformer& instance();

    void initialize();
    // Ends the running performer, then selects the new one (inactive until `start`).
    void select(u32 kind);
    void setTarget(BaseBattleCharacter& fighter);
    void start();
    // Every frame: the selected performer's step while active.
    void update();
    void stop();
    void setFadeDuration(s32 frames) { m_translucence.duration = frames; }
    void setChop(s32 duration, s32 step)
    {
        m_chopper.duration = duration;
        m_chopper.step = step;
    }

    void draw() override;

    bool isActive() const { return m_active != 0; }
    Performer* current() const { return m_current; }
    BPIronChopper& chopper() { return m_chopper; }
    BPTranslucence& translucence() { return m_translucence; }
    BPSlantVanish& slantVanish() { return m_slant; }

private:
    u8 m_active = 0;
    Performer* m_current = nullptr;
    BPSlantVanish m_slant;
    BPDivide m_divide;
    BPIronChopper m_chopper;
    BPTranslucence m_translucence;
};

}  // namespace btl
