/*
 * Queues playback commands and later runs them against the sounds or the listener. A fixed pool of
 * nodes moves between a free list and a queue, both linked through the same next field, so posting
 * allocates nothing. Initialize must come first, since without nodes every Post fails. Update
 * takes records off in posting order and hands copies to Execute with the queue lock released.
 */
#include "sound/system/action_manager.h"

#include <new>

#include "platform/os/sync.h"
#include "sound/system/library_locks.h"
#include "sound/system/sound_log.h"
#include "sound/system/sound_manager.h"
#include "sound/system/sound_impl_access.h"

namespace KOVA {
namespace {

struct NODE {
    ACTION action;
    NODE* next;
};

// Process-wide queue state; the tail is meaningful only while the head is non-null.
struct QueueState {
    // Owns the whole array; the other three pointers only point into it, so this is the one that
    // is deleted.
    NODE* nodes = nullptr;
    NODE* free = nullptr;
    NODE* head = nullptr;
    NODE* tail = nullptr;
};

QueueState g_queue;

void FreeNodes()
{
    // Records still queued are lost unexecuted. Deleting a null array does nothing, so this also
    // works before the first Initialize.
    delete[] g_queue.nodes;
    g_queue = QueueState{};
}

// Frees the nodes at exit, whatever state the library was left in.
struct ExitCleanup {
    // Making the lock first makes it outlive this handler (statics end in reverse order).
    ExitCleanup() { ActionQueueLock(); }
    ~ExitCleanup()
    {
        os::ScopedLock lock(ActionQueueLock());
        FreeNodes();
    }
} g_exitCleanup;

}  // namespace

s8 ActionManager::Initialize()
{
    os::ScopedLock lock(ActionQueueLock());
    FreeNodes();
    NODE* nodes = new (std::nothrow) NODE[kNodeCount];
    if (!nodes) {
        Warn("Queue:NODEs create failed!! heap memory insufficient");
        return 0;
    }
    for (int i = 0; i < kNodeCount; ++i) nodes[i].next = (i + 1 < kNodeCount) ? &nodes[i + 1] : nullptr;
    g_queue.nodes = nodes;
    g_queue.free = &nodes[0];
    return 0;
}

void ActionManager::Release()
{
    os::ScopedLock lock(ActionQueueLock());
    FreeNodes();
}

s8 ActionManager::Post(const ACTION& action)
{
    os::ScopedLock lock(ActionQueueLock());  // recursive: callers already hold it
    NODE* n = g_queue.free;
    // With all 256 nodes queued, the new record is refused and those already waiting are kept.
    if (!n) return -1;
    g_queue.free = n->next;
    n->next = nullptr;
    n->action = action;
    // The head decides whether the queue is empty, and the tail is followed only when there is
    // one.
    if (g_queue.head) g_queue.tail->next = n;
    else g_queue.head = n;
    g_queue.tail = n;
    return 0;
}

void ActionManager::Clear()
{
    os::ScopedLock lock(ActionQueueLock());
    while (NODE* n = g_queue.head) {
        g_queue.head = n->next;
        n->next = g_queue.free;
        g_queue.free = n;
    }
    g_queue.tail = nullptr;
}

// Call this without holding the queue lock: the lock is recursive, so the single leave would not
// release it during Execute. The head is read again on each turn, so an action that kept posting
// another would keep the loop going.
void ActionManager::Update()
{
    os::CriticalSection& cs = ActionQueueLock();
    cs.enter();
    while (NODE* n = g_queue.head) {
        g_queue.head = n->next;
        if (!g_queue.head) g_queue.tail = nullptr;
        // Copied before the node goes back to the free list, because a Post from another thread
        // can reuse the node once the lock is released.
        const ACTION copy = n->action;
        n->next = g_queue.free;
        g_queue.free = n;
        cs.leave();
        Execute(copy);
        cs.enter();
    }
    cs.leave();
}

int ActionManager::QueuedCount()
{
    os::ScopedLock lock(ActionQueueLock());
    int count = 0;
    for (NODE* n = g_queue.head; n; n = n->next) ++count;
    return count;
}

void ActionManager::Execute(const ACTION& a)
{
    const u32 code = a.code;
    // This test relies on the per-sound codes being contiguous, 4 to 14. A per-sound code added
    // outside that range would skip the lookup and reach the second switch.
    if (code >= ACTION_PLAY && code <= ACTION_POSITION) {
        SoundImpl* s = SoundManager::Find(a.soundId);
        if (!s) return;  // the sound is gone or its slot now holds a later sound
        switch (code) {
        case ACTION_PLAY: SoundPlay(*s, a.arg[0], a.arg[1]); break;
        case ACTION_STOP: SoundStop(*s, a.arg[0]); break;
        case ACTION_PAUSE: SoundPause(*s, a.arg[0]); break;
        case ACTION_RESUME: SoundResume(*s, a.arg[0]); break;
        // The fade is the second argument of the record but comes before the value in the call.
        case ACTION_SET_VOLUME: SoundSetVolume(*s, a.arg[1], a.getFloat(0)); break;
        case ACTION_SET_PITCH: SoundSetPitch(*s, a.arg[1], a.getFloat(0)); break;
        case ACTION_SET_PAN: SoundSetPan(*s, a.arg[1], a.getFloat(0)); break;
        case ACTION_RANDOM_VOLUME: SoundSetRandomVolume(*s, a.arg[2], a.getFloat(0), a.getFloat(1)); break;
        case ACTION_RANDOM_PITCH: SoundSetRandomPitch(*s, a.arg[2], a.getFloat(0), a.getFloat(1)); break;
        case ACTION_CATEGORY_VOLUME: SoundSetCategoryVolume(*s, a.getFloat(0)); break;
        case ACTION_POSITION: SoundSetPosition(*s, a.getFloat(0), a.getFloat(1), a.getFloat(2)); break;
        default: break;
        }
        return;
    }
    // Codes 1-3 carry their fade in the sound-id word; 15-16 use it as their first float.
    f32 f[9];
    f[0] = 0.0f;
    {
        const u32 w = a.soundId;
        // The bits are copied, not converted, as in getFloat. The word lands in f[0] and arg[0] to
        // arg[7] follow in f[1] to f[8]. The codes for all sounds ignore f and read the same word
        // as an integer, so 500 is a 500 ms fade.
        std::memcpy(&f[0], &w, sizeof w);
    }
    for (int i = 0; i < 8; ++i) f[i + 1] = a.getFloat(i);
    switch (code) {
    case ACTION_PAUSE_ALL:
        // The next link is read after SoundPause returns, so the walk depends on the node staying
        // in the list during the call.
        for (auto* n = SoundManager::List().Head(); n; n = n->next) SoundPause(*n->value, a.soundId);
        break;
    case ACTION_RESUME_ALL:
        for (auto* n = SoundManager::List().Head(); n; n = n->next) SoundResume(*n->value, a.soundId);
        break;
    case ACTION_STOP_ALL: SoundManager::StopAll(a.soundId); break;
    case ACTION_LISTENER_LOOKAT: ListenerSetLookAt(f); break;
    case ACTION_LISTENER_ROTATION: ListenerSetRotation(f); break;
    default: Warn("ActionManager::Update execute unkown action %d !!", static_cast<int>(code)); break;
    }
}

}  // namespace KOVA
