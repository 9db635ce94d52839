/*
 * Runs the life of an effect object through a state and a ring of pending commands. start either
 * calls onStart at once or queues a delayed start; after that the manager's pass calls
 * processCommand, which handles the head command and leaves it in place while its condition is
 * unmet. Ending is queued as stop, finish and destroy, and the manager deletes the object when
 * processCommand returns true.
 */
#include "efcfords/eld_object.h"

#include "efcfords/eld_memory.h"
#include "efcfords/eld_server_iface.h"

namespace eld {
namespace {
u32 g_nextSerial = 1;
}

void setNextSerial(u32 serial) { g_nextSerial = serial; }

IObject::IObject() : serial_(g_nextSerial)
{
    ++g_nextSerial;
    // Restarting at 1 keeps 0 and 0xFFFFFFFF out of the normal count: after 0xFFFFFFFE the next
    // serial is 1.
    if (g_nextSerial == 0xFFFFFFFFu) g_nextSerial = 1;
}

IObject::~IObject() = default;

void IObject::setIds(u32 effectId, u32 variant)
{
    effectId_ = effectId;
    variant_ = variant;
}

void IObject::pause()
{
    // A second pause must not save STATE_PAUSED over the real state, or resume could not leave the
    // pause.
    if (state_ == STATE_PAUSED) return;
    savedState_ = state_;
    savedCommand_ = peekCommand();
    state_ = STATE_PAUSED;
}

bool IObject::resume()
{
    if (state_ != STATE_PAUSED) return true;
    state_ = savedState_;
    // The saved head goes back only where a command is queued; an empty ring stays empty.
    if (count_ > 0) ring_[head_] = savedCommand_;
    return true;
}

void IObject::stop() { queueEnd(); }

void IObject::queueEnd()
{
    // The order matters: stopping lets the object run down, finish waits until it is inactive, and
    // destroy is reached after onFinish has run.
    pushCommand(CMD_STOP);
    pushCommand(CMD_FINISH);
    pushCommand(CMD_DESTROY);
}

bool IObject::start(u32 delayFrames)
{
    if (delayFrames > 0) {
        pushCommand(CMD_START);
        startDelay_ = delayFrames;
        return true;
    }
    if (onStart(currentServer() ? currentServer()->gl() : nullptr)) {
        state_ = STATE_RUNNING;
    } else {
        onFinish();
        pushCommand(CMD_BLOCKED);
    }
    return true;
}

bool IObject::pushCommand(u32 code)
{
    if (count_ >= kRingSize) return false;
    // The free slot lies count_ entries after the head and wraps: head 4 with 3 queued gives 7,
    // which becomes slot 1.
    ring_[ringIndex(head_ + count_, kRingSize)] = code;
    ++count_;
    return true;
}

void IObject::popCommand()
{
    if (count_ == 0) return;
    --count_;
    head_ = ringIndex(head_ + 1, kRingSize);
}

bool IObject::isStartDelayOver()
{
    // A delay of 3 counts down over three passes (2, 1, 0) and the start happens on the fourth.
    if (startDelay_ != 0) {
        --startDelay_;
        return false;
    }
    return true;
}

bool IObject::processCommand()
{
    if (count_ == 0) return false;
    switch (peekCommand()) {
    case CMD_START:
        if (!isStartDelayOver()) return false;
        if (onStart(currentServer() ? currentServer()->gl() : nullptr)) {
            state_ = STATE_RUNNING;
            popCommand();
        } else {
            onFinish();
            // Popped before the block is queued so that a full ring still takes the block.
            popCommand();
            pushCommand(CMD_BLOCKED);
        }
        return false;
    case CMD_PAUSE:
        state_ = STATE_PAUSED;
        popCommand();
        return false;
    case CMD_FINISH:
        // The command stays at the head and is tried again next pass, so onFinish does not run
        // while the object is still active.
        if (isActive()) return false;
        onFinish();
        popCommand();
        return false;
    case CMD_STOP:
        state_ = STATE_STOPPING;
        popCommand();
        return false;
    case CMD_DESTROY:
        return true;
    case CMD_WAIT_ACTIVE:
        if (isActive()) popCommand();
        return false;
    default:
        // CMD_BLOCKED lands here and is not popped, so commands queued behind it are not reached.
        return false;
    }
}

void deleteObject(IObject* object)
{
    if (!object) return;
    // The block starts at the most derived object, which may differ from the IObject address under
    // multiple inheritance. The cast needs the live object, so it comes before the destructor; the
    // counted header lies 16 bytes ahead of that address.
    void* full = dynamic_cast<void*>(object);
    object->~IObject();
    allocator().free(static_cast<u8*>(full) - kArrayHeader);
}

}  // namespace eld
