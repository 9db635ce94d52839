// The decant presentation of the items page: a presenter model textured for the item's
// efficacy appears above the party and sinks while it fades out. Actors are stepped by a
// small sequencer: all are prepared (loaded) together, then played one after another.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace world {

struct DecantParams {
    u32 modelNumber;  // the member's model number
    u32 menuModel;    // the member's menu model in the character manager
    u32 item;
};

class IDecantActor {
public:
    enum : u8 { kRunning = 0x1, kDone = 0x2, kReady = 0x4 };
    enum : u8 { kStepIdle = 0, kStepLoading = 1, kStepPlaying = 2 };

    virtual ~IDecantActor() = default;
    virtual void prepare(const DecantParams& params) = 0;
    virtual void reset() = 0;
    virtual void start(const DecantParams&) { flags |= kRunning; }
    virtual void begin() { flags |= kRunning; }
    virtual void update() {}
    virtual void checkReady() {}
    virtual void animate() {}

    bool isReady() const { return (flags & kReady) != 0; }
    bool isDone() const { return (flags & kDone) != 0; }

    u8 flags = 0;
    u8 counter = 0;
    u8 duration = 0;
    u8 step = kStepIdle;
};

class DAPresenter : public IDecantActor {
public:
    static constexpr const char* kModel = "o500";
    static constexpr u8 kFrames = 20;
    static constexpr Fixed32 kStartY = 58982;   // 14.4
    static constexpr Fixed32 kSinkY = 22118;    // 5.4
    static constexpr Fixed32 kStartZ = 110592;  // 27.0
    static constexpr u32 kAlpha = 31;

    ~DAPresenter() override { reset(); }
    void prepare(const DecantParams& params) override;
    void reset() override;
    void start(const DecantParams& params) override;
    void begin() override;
    void update() override;
    void checkReady() override;
    void animate() override;

    s32 model() const { return m_model; }
    // Where the model stands and how opaque it is on animation frame c of d.
    static void placeAt(u32 c, u32 d, Fixed32* y, Fixed32* z, u32* alpha);

private:
    s32 m_model = -1;
};

class DecantPresentation {
public:
    enum State : u8 { kIdle = 0, kPreparing = 1, kPlaying = 2 };
    static constexpr u32 kMaxActors = 1;

    DecantPresentation();
    void prepareAll(const DecantParams& params);
    bool allReady() const;
    void startAll(const DecantParams& params);
    void resetAll();
    void update();

    State state() const { return m_state; }
    s32 current() const { return m_current; }
    DAPresenter& presenter() { return m_presenter; }

private:
    DAPresenter m_presenter;
    IDecantActor* m_actors[kMaxActors] = {};
    u32 m_actorCount = 0;
    s32 m_current = -1;
    State m_state = kIdle;
};

}  // namespace world
