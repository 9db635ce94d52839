// The base of every effect object: a small state machine driven by a six-entry command ring
// that the command pass executes one command per object per frame.
#pragma once

#include "efcfords/eld_types.h"
#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"

namespace eld {

class IGL;
class Manager;

// Object states; the update pass runs the states in kUpdateMask.
enum ObjectState : u32 {
    STATE_NEW = 0,
    STATE_RUNNING = 1,
    STATE_PAUSED = 2,
    STATE_ENDING = 4,
    STATE_STOPPING = 8,
};
inline constexpr u32 kUpdateMask = STATE_RUNNING | STATE_ENDING | STATE_STOPPING;

// Command codes.
enum Command : u32 {
    CMD_BLOCKED = 0,  // never executed nor removed: the object waits for its owner
    CMD_START = 1,
    CMD_PAUSE = 2,
    CMD_FINISH = 4,  // wait until inactive, then finish
    CMD_STOP = 8,
    CMD_DESTROY = 16,
    CMD_WAIT_ACTIVE = 64,
};

inline constexpr u32 kRingSize = 6;
inline constexpr u32 kObjectTag = 0x4A424F45;  // "EOBJ"

inline u32 ringIndex(u32 i, u32 n) { return i < n ? i : i - n; }

void setNextSerial(u32 serial);

class IObject {
public:
    IObject();
    IObject(const IObject&) = delete;
    IObject& operator=(const IObject&) = delete;
    virtual ~IObject();

    virtual bool onStart(IGL* gl) = 0;
    virtual bool update() = 0;
    virtual void onFinish() = 0;
    virtual void setVisible(bool) {}
    virtual bool isVisible() { return true; }
    virtual void setViewClip(bool) {}
    virtual bool isActive() = 0;
    virtual bool isLoop() = 0;
    virtual void setLoop(bool) {}
    virtual void setIds(u32 effectId, u32 variant);
    virtual void pause();
    virtual bool resume();
    virtual void setPosition(const Fixed32* x, const Fixed32* y, const Fixed32* z) {}
    virtual void setPosition(const FixedVec3* p) {}
    virtual void getPosition(Fixed32* x, Fixed32* y, Fixed32* z) {}
    virtual void setRotation(const AngleIndex* x, const AngleIndex* y, const AngleIndex* z) {}
    virtual void setRotation(const u32 angles[3]) {}
    virtual void setRotation(const FixedMatrix43* m) {}
    virtual void setScale(const Fixed32* x, const Fixed32* y, const Fixed32* z) {}
    virtual void setScale(const FixedVec3* s) {}
    virtual void getScale(FixedVec3* out) {}
    virtual void setUserValue(float) {}
    virtual double getUserValue() { return 0.0; }
    virtual void stop();

    // Delay 0 starts at once (a failed start blocks the ring); otherwise command 1 waits.
    bool start(u32 delayFrames);
    // Executes the head command; true = delete the object.
    bool processCommand();
    // False when the ring already holds six commands: a seventh is refused, never written
    // over an earlier one.
    bool pushCommand(u32 code);
    void popCommand();
    u32 peekCommand() const { return count_ > 0 ? ring_[head_] : 0; }
    u32 commandCount() const { return count_; }
    bool isStartDelayOver();

    u32 state() const { return state_; }
    void setState(u32 s) { state_ = s; }
    u32 serial() const { return serial_; }
    u32 effectId() const { return effectId_; }
    u32 variant() const { return variant_; }
    const Record& record() const { return record_; }
    void setRecord(const Record& r) { record_ = r; }
    Manager* manager() const { return manager_; }
    void setManager(Manager* m) { manager_ = m; }
    u32 tag() const { return tag_; }

protected:
    // Queues stop, finish and destroy: the usual way a kind ends itself.
    void queueEnd();

private:
    u32 tag_ = kObjectTag;
    u32 state_ = STATE_NEW;
    u32 savedState_ = 0;
    u32 savedCommand_ = 0;
    Record record_;
    u32 ring_[kRingSize] = {};
    u32 count_ = 0;
    u32 head_ = 0;
    u32 startDelay_ = 0;
    u32 serial_ = 0;
    u32 effectId_ = 0;
    u32 variant_ = 0;
    Manager* manager_ = nullptr;
};

// Deletes an object made as a counted array of one through the library allocator.
void deleteObject(IObject* object);

}  // namespace eld
