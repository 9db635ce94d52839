// The divided loader of sound data: one step per frame, 10,240 bytes per step. Nothing is
// queued on the PC (no archive data exist), but the mechanism is kept whole.
#include <cstdio>
#include <cstring>

#include "system/ds/sound/ds_sound.h"

namespace ds::snd {
namespace {

// The request being read stays in queue[0] until it is finished. Destination, position and
// remaining are the running cursor for it, so the queued copy itself is not changed by reading.
struct SoundDivideLoaderImp {
    int state = 0;  // 0 pick, 1 start, 2 read
    SoundRequest queue[SoundDivideLoader::kQueueSize];
    int count = 0;
    bool hasCurrent = false;
    u8* destination = nullptr;
    u32 position = 0;
    u32 remaining = 0;
    u32 nextId = 1;
};

// Built on first use, so it does not depend on the order in which other static objects are set up.
SoundDivideLoaderImp& Imp()
{
    static SoundDivideLoaderImp imp;
    return imp;
}

// Reads from the emulated file; bytes past its end read as zero.
void ReadFile(const SoundRequest& r, u32 position, u8* out, u32 bytes)
{
    // Checking the position first keeps the subtraction from wrapping. With a 100-byte file,
    // position 90 and 20 bytes wanted, 10 are copied and 10 are zeroed.
    u32 have = 0;
    if (r.file && position < r.fileSize) have = r.fileSize - position < bytes ? r.fileSize - position : bytes;
    if (have) std::memcpy(out, static_cast<const u8*>(r.file) + position, have);
    if (have < bytes) std::memset(out + have, 0, bytes - have);
}

}  // namespace

void SoundDivideLoader::initialize() { clear(); }
void SoundDivideLoader::destroy() { clear(); }

// Drops all requests without notifying their handlers. The id counter runs on, so ids handed out
// before are not given again right after a clear.
void SoundDivideLoader::clear()
{
    SoundDivideLoaderImp& l = Imp();
    l.state = 0;
    l.hasCurrent = false;
    l.count = 0;
}

bool SoundDivideLoader::busy()
{
    const SoundDivideLoaderImp& l = Imp();
    return l.hasCurrent || l.count > 0;
}

// Ids start at 1, which leaves 0 free to mean a full queue. Only pointers are copied, so file,
// destination and handler must outlive the request.
u32 SoundDivideLoader::addRequest(const SoundRequest& request)
{
    SoundDivideLoaderImp& l = Imp();
    if (l.count >= kQueueSize) {
        std::printf("※※※ Warning : SoundDivideLoader RequestSize Over!!\n");
        return 0;
    }
    SoundRequest& slot = l.queue[l.count++];
    slot = request;
    slot.id = l.nextId++;
    return slot.id;
}

// Each call does one step. A request of 25,000 bytes takes six calls: pick, start, reads of
// 10,240, 10,240 and 4,520 bytes, then the finishing step that notifies.
void SoundDivideLoader::update()
{
    SoundDivideLoaderImp& l = Imp();
    switch (l.state) {
    case 0:
        if (!l.hasCurrent && l.count > 0) {
            l.hasCurrent = true;
            l.state = 1;
        }
        break;
    case 1: {
        const SoundRequest& r = l.queue[0];
        l.destination = static_cast<u8*>(r.destination);
        l.remaining = r.size;
        l.position = r.offset;
        l.state = 2;
        break;
    }
    case 2: {
        if (l.remaining > 0) {
            const u32 n = l.remaining < kChunkSize ? l.remaining : kChunkSize;
            // With a null destination nothing is written, but the count still runs down and the
            // handler is notified.
            if (l.destination) ReadFile(l.queue[0], l.position, l.destination, n);
            if (l.destination) l.destination += n;
            l.position += n;
            l.remaining -= n;
            break;
        }
        SoundNotifyHandler* handler = l.queue[0].handler;
        // The finished request still holds slot 0 here, so one added by the handler lands behind
        // it and moves down with the rest.
        if (handler) handler->notify();
        for (int i = 1; i < l.count; ++i) l.queue[i - 1] = l.queue[i];
        --l.count;
        l.hasCurrent = false;
        l.state = 0;
        break;
    }
    default: l.state = 0; break;
    }
}

}  // namespace ds::snd
