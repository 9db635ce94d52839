// The cut-scene's asynchronous file slots: compressed files loaded over frames through the
// divided file loader, each slot with its completion record. An event stage built from
// separate files takes its model from slot 0 and its animation from slot 1.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_file_data.h"
#include "system/ds/device/file/ds_request_object.h"

namespace evt {

class CutsceneFileSlots {
public:
    static constexpr u32 kSlotCount = 8;
    static constexpr u32 kStageModelSlot = 0;
    static constexpr u32 kStageAnimSlot = 1;

    enum State : u8 { kEmpty = 0, kLoading = 1, kLoaded = 2, kFailed = 3 };

    CutsceneFileSlots() = default;
    ~CutsceneFileSlots();
    CutsceneFileSlots(const CutsceneFileSlots&) = delete;
    CutsceneFileSlots& operator=(const CutsceneFileSlots&) = delete;

    // Starts a compressed load of the named file into the slot (its old file released);
    // false, with the slot empty, for a slot outside 0-7, a missing file or a full loader.
    bool load(const char* name, u32 slot);
    State state(u32 slot) const { return slot < kSlotCount ? static_cast<State>(m_slots[slot].state) : kEmpty; }
    bool isLoading(u32 slot) const { return state(slot) == kLoading; }
    // The name the slot was last loaded from ("" when empty).
    const char* name(u32 slot) const { return slot < kSlotCount ? m_slots[slot].name : ""; }
    // The loaded file of the slot, or null until its load has ended well.
    ds::CFileData* file(u32 slot);
    // A load still running is first carried through, so that no completion reaches a
    // released slot.
    void release(u32 slot);
    void releaseAll();

private:
    class Slot : public ds::fs::RequestObject::NotifyHandler {
    public:
        void notify(u32 failed) override;
        ds::CFileData data;
        u8 state = kEmpty;
        char name[ds::fs::RequestObject::kNameSize] = {};
    };

    Slot m_slots[kSlotCount];
};

// The event stage's two file names for a script-given stage name: "/MAP/MODEL/EVENT/<name>
// .nmdp.lz" and "/MAP/AMINATION/EVENT/<name>.namp.lz". False (both empty) for an empty name,
// one longer than kEventStageNameMax, or one holding '/', '\\' or "..".
inline constexpr u32 kEventStageNameMax = 18;  // the longer path fits a loader request
inline constexpr u32 kEventStagePathBytes = 48;
bool eventStageFilePaths(const char* name, char* model, char* anim);

// Whether a loaded model or animation file can be built into a stage: the headers the
// stage's loaders would otherwise stop the program on, and for a model its resource file
// and its one model.
bool eventStageModelUsable(void* data, u32 size);
bool eventStageAnimUsable(const void* data, u32 size);

// Releases the stage and builds a single-model stage from the model in slot 0 and the
// animation in slot 1 (no collision); a file that cannot be used is left out, as a missing
// one is. Answers the stage manager's result: 0, or -1 without a model.
s32 buildEventStageFromSlots(CutsceneFileSlots& slots);

}  // namespace evt
