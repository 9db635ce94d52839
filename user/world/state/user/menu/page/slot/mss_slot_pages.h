// What the save, load and suspend pages share: the slot list with a fourth row, the slot
// preview from a summary, the confirmation box, the slot-name word of the questions, the pad
// navigation that selects a row as the cursor moves, and the newest-slot search.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sound/ds_sound.h"
#include "user/world/state/user/menu/page/slot/slot_summary.h"

class CTouchWidgetMng;

namespace world {

inline constexpr u32 kSlotCount = 3;     // player slots 0-2
inline constexpr u32 kSlotRows = 4;      // and the fourth row
inline constexpr u8 kSuspendSlot = 3;
inline constexpr u32 kSlotRowReturn = 3;

// Touch-widget ids of the slot pages.
enum : s32 {
    kSlotWidgetCursor = 1, kSlotWidgetSaveCursor = 3, kSlotWidgetList = 7, kSlotWidgetPreview = 9, kSlotWidgetBox = 10,
    kSlotWidgetBlocker = 18, kSlotWidgetYes = 19, kSlotWidgetNo = 20, kSlotWidgetCancel = 21,
    kSlotWidgetRow = 0x10000, kSlotWidgetPreviewRow = 0x20000, kSlotWidgetPreviewFooter = 0x20005,
};

// Messages of the slot pages.
enum : u32 {
    kMsgSlotName = 50800,  // + slot
    kMsgSaveHere = 50804,
    kMsgSaved = 50805,
    kMsgLoadHere = 50806,
    kMsgLoaded = 50807,
    kMsgSlotEmpty = 50810,
    kMsgSlotBroken = 50811,
    kMsgSuspendAsk = 50818,
    kMsgSuspended = 50820,
    kMsgReturnPreview = 50824,
    kMsgReturnAsk = 50830,
    kMsgReturnRow = 50831,
    kMsgOverwrite = 50832,
    kMsgCompletionMark = 50836,
    kMsgCurrency = 50446,
    // Shown instead of "saved" or "loaded" when the backup access failed.
    kMsgSaveFailed = 50840,
    kMsgLoadFailed = 50841,
};

// Menu sounds of the slot pages (archive 0) and the jingles of the page's own player
// (archive 1).
enum : u32 { kSlotSeRefuse = 0, kSlotSeConfirm = 1, kSlotSeBack = 2, kSlotSeCursor = 3 };
inline constexpr u32 kSlotJingleArchive = 1;
inline constexpr u32 kJingleSaved = 2, kJingleSuspended = 3, kJingleLoaded = 4;

inline constexpr u32 kSlotWordName = 30;  // the %-tag word of the questions
inline constexpr s32 kSlotMessageFrames = 30;

void mssBuildSlotList(bool enabled);
// The box on text plane (0 or 1), with Yes/No (cursor on No) or without buttons.
void mssShowConfirmBox(u32 message, bool buttons, u32 plane, s32 cursor);
// Word 30 = the row's slot name (an empty text for the fourth row).
void mssSetSlotNameWord(u32 row);
void mssClearSlotPreview();
// The preview of row: the fourth row's text, a broken or empty slot's text, or the party,
// place, time, money and completion marks of the summary. status is the slot's scan status.
void mssShowSlotPreview(u32 row, const SlotSummary& summary, u8 status);
// The navigation hook of the slot-choosing phase: UP and DOWN move the cursor over the rows
// and select the row under it at once; arg non-null plays the cursor sound.
void mssSlotListNavigate(CTouchWidgetMng* mng, void* arg);
// Puts the cursor (and the highlight) on a row.
void mssPointAtRow(u32 row);
// The cursor on the row in its marking form (a confirmed choice).
void mssMarkRow(u32 row);

// The page's own player of the save and suspend jingles (sound archive 1), loaded while the
// page is current.
class SlotJinglePlayer {
public:
    static constexpr s32 kJingleVolume = 100;
    void load();
    void play(u32 index);
    // Stops at once and gives the archive back.
    void release();
    // The last jingle played since load (-1 none).
    s32 last() const { return m_last; }

private:
    ds::snd::SeHandle m_handle;
    s32 m_heapLevel = 0;
    s32 m_last = -1;
    bool m_loaded = false;
};

// The newest valid slot: the current slot when one is set (below 255); otherwise, among the
// valid summaries, the one with the newest date (the first of equal ones); -1 when none.
// valid[i] says whether summary i counts.
s32 mssFindNewestSlot(const SlotSummary* summaries, const bool* valid, u32 count, u8 currentSlot);

}  // namespace world
