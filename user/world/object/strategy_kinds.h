// The ten object strategy kinds. All positions are Fixed32; angles are 16-bit angle
// indexes carried in the low bits of 32-bit words.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/object/object_strategy.h"

namespace object {

// Kind 0: towards a target over a number of frames, the step fixed at construction.
class OSLinerMoveByFrame : public ObjectStrategy {
public:
    struct Parameter {
        FixedVec3 target{};
        s32 frames = 0;
    };
    OSLinerMoveByFrame(CharacterObject* target, const Parameter& p);
    void osUpdate() override;
    u32 osKind() const override { return kOSLinerMoveByFrame; }

private:
    FixedVec3 m_target;
    FixedVec3 m_step{};
    s32 m_frames;
};

// Kind 1: turns the y angle the shorter way over a number of frames.
class OSRotationByFrame : public ObjectStrategy {
public:
    static constexpr s32 kIncreasing = 1;
    static constexpr s32 kDecreasing = 2;
    struct Parameter {
        s32 z = 0, x = 0, y = 0;
        s32 frames = -1;
        s32 direction = 3;
        s32 turningMotion = -1;
        s32 afterMotion = -1;
    };
    static void initParameter(Parameter* p) { *p = Parameter{}; }

    OSRotationByFrame(CharacterObject* target, const Parameter& p);
    void osUpdate() override;
    u32 osKind() const override { return kOSRotationByFrame; }

private:
    Parameter m_p;
    s32 m_step = 0;
};

// Kinds 3 and 4: a percentage faded in floating point.
class OSTransparencyFader : public ObjectStrategy {
public:
    struct Parameter {
        f32 target = 0;
        s32 frames = 0;
    };
    void osUpdate() override;

protected:
    OSTransparencyFader(CharacterObject* target, const Parameter& p);
    // Call from the derived constructor (the reads are virtual).
    void start();
    virtual f32 readValue() const = 0;
    virtual void writeValue(f32 value) = 0;

private:
    f32 m_target;
    f32 m_current = 0;
    f32 m_step = 0;
    s32 m_frames;
};

class OSAlphaFader : public OSTransparencyFader {
public:
    OSAlphaFader(CharacterObject* target, const Parameter& p);
    u32 osKind() const override { return kOSAlphaFader; }

private:
    f32 readValue() const override;
    void writeValue(f32 value) override;
};

class OSShadowTransparencyFader : public OSTransparencyFader {
public:
    OSShadowTransparencyFader(CharacterObject* target, const Parameter& p);
    u32 osKind() const override { return kOSShadowTransparencyFader; }

private:
    f32 readValue() const override;
    void writeValue(f32 value) override;
};

// Kind 6: from a start to an end point over a number of frames.
class OSLinearMoveByFrame : public ObjectStrategy {
public:
    struct Parameter {
        FixedVec3 start{};
        FixedVec3 end{};
        s32 frames = 0;
    };
    OSLinearMoveByFrame(CharacterObject* target, const Parameter& p);
    void osUpdate() override;
    u32 osKind() const override { return kOSLinearMoveByFrame; }

private:
    Parameter m_p;
    FixedVec3 m_step{};
    s32 m_counter = 0;
};

// Kind 7: by an offset at a speed per frame.
class OSLinearMoveFixedAndRelative : public ObjectStrategy {
public:
    OSLinearMoveFixedAndRelative(CharacterObject* target, const FixedVec3& start, const FixedVec3& offset,
                                 Fixed32 speed);
    void osUpdate() override;
    u32 osKind() const override { return kOSLinearMoveFixedAndRelative; }

private:
    FixedVec3 m_start;
    FixedVec3 m_offset;
    FixedVec3 m_direction{};
    s32 m_frames = 0;
    s32 m_counter = 0;
};

// Kind 8: keeps the character facing another one.
class OSGazeService : public ObjectStrategy {
public:
    OSGazeService(CharacterObject* target, CharacterObject* other, u16 frames, u8 endless);
    void osUpdate() override;
    u32 osKind() const override { return kOSGazeService; }

private:
    CharacterObject* trg_;
    u16 m_frames;
    u8 m_endless;
};

// Kind 9: turns for ever.
class OSEverLastingSpin : public ObjectStrategy {
public:
    // 0 frames per turn is fatal (it has no step).
    OSEverLastingSpin(CharacterObject* target, u16 framesPerTurn, s32 direction, u8 unused);
    void osUpdate() override;
    u32 osKind() const override { return kOSEverLastingSpin; }

private:
    s32 m_step;
};

// Kind 5: stands a while, then walks to a random point near a centre, and again.
class OSRandomWalk : public ObjectStrategy {
public:
    static constexpr Fixed32 kSpeed = 1229;  // 0.3 a frame
    struct Parameter {
        Fixed32 centreX = 0, centreY = 0, centreZ = 0;
        s32 range = 0;
        s32 unusedA = 1000, unusedB = 1001;
        CharacterObject* keepClear = nullptr;
    };
    static void initParameter(Parameter* p) { *p = Parameter{}; }

    OSRandomWalk(CharacterObject* target, const Parameter& p);
    ~OSRandomWalk() override;
    void osUpdate() override;
    void osPause() override;
    void osResume() override;
    u32 osKind() const override { return kOSRandomWalk; }

    bool isWalking() const { return m_move != nullptr; }
    s32 waitLeft() const { return m_wait; }

private:
    bool blocked() const;
    void dropSubStrategies();

    Parameter m_p;
    ObjectStrategy* m_move = nullptr;
    ObjectStrategy* m_turn = nullptr;
    s32 m_wait;
};

// Every kind fits one pool unit.
static_assert(sizeof(OSLinerMoveByFrame) <= 512);
static_assert(sizeof(OSRotationByFrame) <= 512);
static_assert(sizeof(OSAlphaFader) <= 512);
static_assert(sizeof(OSShadowTransparencyFader) <= 512);
static_assert(sizeof(OSLinearMoveByFrame) <= 512);
static_assert(sizeof(OSLinearMoveFixedAndRelative) <= 512);
static_assert(sizeof(OSGazeService) <= 512);
static_assert(sizeof(OSEverLastingSpin) <= 512);
static_assert(sizeof(OSRandomWalk) <= 512);

}  // namespace object
