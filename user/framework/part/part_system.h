// The part manager: runs the current part's frame slots once per frame and switches parts
// when the running one has finished (or suspended itself) and asked for a successor.
#pragma once

#include "platform/base/panic.h"
#include "platform/base/types.h"
#include "user/framework/part/game_part.h"
#include "user/framework/part/menu_open_monitor.h"
#include "user/framework/part/soft_reset_checker.h"

namespace sys {

template <typename Policy>
class GamePartSystem {
public:
    using Part = GamePart<Policy>;
    static constexpr s32 kPartCapacity = 48;
    static constexpr u32 kStackCapacity = 4;

    GamePartSystem() = default;
    virtual ~GamePartSystem() = default;

    virtual void preFrame() = 0;
    virtual void onTransition(bool reset) = 0;
    virtual bool isResetRequested() = 0;

    // One frame: the current part's frame slots, or leaving it and making the next part
    // current. A switch takes a frame of its own in which no part's frame slots run.
    void update(s32 defaultId)
    {
        Part* p = m_current;
        bool reset = false;
        if (p && !p->isFinished() && !p->isSuspended()) {
            preFrame();
            if (!isResetRequested()) {
                p->beginFrame();
                p->processFrame();
                p->endFrame();
                return;
            }
            reset = true;
        }
        if (p && !m_left) {
            if (p->isSuspended()) {
                pushSuspended(m_currentId);
                p->suspend();
            } else {
                p->uninitialize();
            }
            // A finished part that is not replaced stays current; it is left only once.
            m_left = true;
        }
        onTransition(reset);
        s32 next;
        if (reset) {
            next = m_resetTarget != -1 ? m_resetTarget : defaultId;
            m_previousId = -1;
            while (m_stackDepth > 0) {
                --m_stackDepth;
                if (Part* s = m_parts[m_stack[m_stackDepth]]) s->uninitialize();
            }
        } else {
            next = m_requestedId;
            if (next == -1) {
                if (m_stackDepth == 0) return;
                --m_stackDepth;
                next = m_stack[m_stackDepth];
            }
            m_previousId = m_currentId;
        }
        if (next == -1) return;
        start(next);
    }

    // Makes part id current: initialize, or resume when it is suspended.
    void start(s32 id)
    {
        m_requestedId = -1;
        startKeepingRequest(id);
    }
    // The same, leaving the requested id as it is (the game's first part: a request made
    // during start-up stays visible to it).
    void startKeepingRequest(s32 id)
    {
        Part* part = registered(id);
        m_currentId = id;
        m_current = part;
        m_changePending = 0;
        m_left = false;
        if (part->isSuspended()) {
            part->resume();
        } else {
            part->initialize();
        }
    }

    void registerPart(s32 id, Part* part)
    {
        ORV_ASSERT_INDEX("user/part/part_system", id >= 0 && id < kPartCapacity);
        m_parts[id] = part;
    }
    // The registered part id; an id that is out of range or not registered is a fatal check.
    Part* registered(s32 id) const
    {
        if (id < 0 || id >= kPartCapacity || m_parts[id] == nullptr) {
            OS_PanicHalt("user/part/part_system", __LINE__, "part %d is not registered", id);
        }
        return m_parts[id];
    }
    Part* partAt(s32 id) const { return id >= 0 && id < kPartCapacity ? m_parts[id] : nullptr; }

    // Records the request; an unregistered id is a fatal check here, where the caller is
    // still on the stack. -1 is no part but a request to return to the suspended part.
    s32 request(s32 id)
    {
        if (id != -1) registered(id);
        m_requestedId = id;
        m_changePending = 1;
        return id;
    }

    s32 nextId() const
    {
        if (m_requestedId != -1) return m_requestedId;
        if (m_stackDepth > 0) return m_stack[m_stackDepth - 1];
        return -1;
    }

    Part* current() const { return m_current; }
    s32 currentId() const { return m_currentId; }
    s32 previousId() const { return m_previousId; }
    s32 requestedId() const { return m_requestedId; }
    s32 resetTarget() const { return m_resetTarget; }
    void setResetTarget(s32 id) { m_resetTarget = id; }
    u32 stackDepth() const { return m_stackDepth; }
    s32 stackAt(u32 i) const { return i < m_stackDepth ? m_stack[i] : -1; }
    bool changePending() const { return m_changePending != 0; }

private:
    void pushSuspended(s32 id)
    {
        if (m_stackDepth >= kStackCapacity) {
            OS_PanicHalt("user/part/part_system", __LINE__,
                         "suspend stack is full (part %d)", id);
        }
        m_stack[m_stackDepth++] = id;
    }

    Part* m_current = nullptr;
    s32 m_currentId = -1;
    s32 m_previousId = -1;
    s32 m_requestedId = -1;
    s32 m_resetTarget = -1;
    u32 m_stackDepth = 0;
    Part* m_parts[kPartCapacity] = {};
    s32 m_stack[kStackCapacity] = {};
    u8 m_changePending = 0;
    // The current part has been uninitialized or suspended already.
    bool m_left = false;
};

class MorvoPartSystem : public GamePartSystem<MorvoGamePartSystemPolicy> {
public:
    // The program-wide part system.
    static MorvoPartSystem& instance();

    // Soft-reset check, the frame service, debug-menu monitor.
    void preFrame() override;
    // On a reset: checker cleared, observers told.
    void onTransition(bool reset) override;
    // A requested soft reset waits while the backup manager is busy.
    bool isResetRequested() override;

    void setSoftResetDisabled(bool disabled) { m_checker.setDisabled(disabled); }
    SoftResetChecker& checker() { return m_checker; }
    debug::IDGMenuOpenMonitor* debugMenuMonitor() const { return m_monitor; }
    void setDebugMenuMonitor(debug::IDGMenuOpenMonitor* monitor) { m_monitor = monitor; }
    // A game service stepped every frame after the soft-reset check (the game installs the
    // achievement manager's step at start-up); null for none.
    using FrameService = void (*)();
    FrameService frameService() const { return m_frameService; }
    void setFrameService(FrameService service) { m_frameService = service; }

    // Back to the state after construction (tests).
    void reset();

private:
    SoftResetChecker m_checker;
    debug::IDGMenuOpenMonitor* m_monitor = nullptr;
    FrameService m_frameService = nullptr;
};

}  // namespace sys
