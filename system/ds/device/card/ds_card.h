// The backup manager: divides the 65,536-byte backup memory (SAVE.BIN) into save slots of
// one or two copies each, finds the newest valid copy of every save by its generation,
// reads and writes slots, stamps written blocks with the system code and the date, and
// computes the checksum the game's save blocks carry.
//
// SAVE.BIN as the game lays it out (slot size 15,808, 4 saves, 1 copy):
//   0, 15808, 31616, 47424  saves 0-3 (save 3 is the suspend save), each a SaveHeader and
//                           its payload
//   63280                   the common block (2,096 bytes)
//   65504                   "This card was initialized." and zeros (32 bytes)
//
// Accesses are issued by Load/Save/LoadAt/SaveAt and completed by polling CheckDone; the
// data move while the access is issued. A failed platform read or write leaves result 100
// (kResultFailed) through the completion and skips the slot bookkeeping.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/card/ds_save_header.h"

namespace ds {

class CCard {
public:
    static constexpr u32 kSaveNumMax = 4;
    static constexpr u32 kCopyNumMax = 2;
    static constexpr s32 kResultFailed = 100;
    static constexpr const char* kSystemCode = "cd1000";
    static constexpr const char* kInitCode = "This card was initialized.";
    static constexpr u32 kInitCodeArea = 32;  // the marker's bytes at the device's end

    // Flag bits.
    enum : u8 { FLAG_ENABLED = 0x1, FLAG_DONE = 0x2, FLAG_RAW_ACCESS = 0x4 };
    // Slot states.
    enum : u8 { SLOT_INVALID = 0, SLOT_NEWEST = 1, SLOT_VALID = 2 };

    CCard();
    static CCard& instance();

    // Takes the lock, sets the layout, checks it fits the device and checks the init
    // marker (initBuf: a full device image to write when the marker is missing; null: no
    // check). True when the last access succeeded.
    bool Init(u32 type, u32 slotSize, s32 saveCount, s32 copies, void* initBuf);
    void SetLayout(u8 saves, u8 copies);
    // Rebuilds the slot states from the headers; returns the save with the newest copy.
    u8 ScanSlots();

    // Slot accesses. save -1: the current save; copy -1: its newest copy (Load) or the
    // copy after the current one (Save), so successive saves alternate. Save stamps the
    // system code and date into buf before writing. False when the access did not happen
    // or the platform reported a failure (IsError then holds).
    bool Load(void* buf, s32 size, s32 save, s32 copy);
    bool Save(void* buf, s32 size, s32 save, s32 copy);
    // Address-level accesses completed through CheckDone.
    bool LoadAt(void* buf, s32 size, u32 address);
    bool SaveAt(void* buf, s32 size, u32 address);
    // Synchronous accesses.
    void ReadAt(void* buf, s32 size, u32 address);
    void WriteAt(const void* buf, s32 size, u32 address);

    // Runs the pending completion; returns the done bit.
    bool CheckDone();
    bool IsBusy() const { return !(m_flags & FLAG_DONE); }
    bool IsError() const { return (m_result >= 1 && m_result <= 6) || m_result == kResultFailed; }

    bool CheckInitCode(void* buf);

    // The wrapping sum of the little-endian words in [begin, end) plus both halves of the
    // store user's 64-bit id.
    static u32 CalcCheckSum(const void* begin, const void* end);
    static bool VerifyCheckSum(const void* begin, const void* end, u32 expected);

    // Device size of a backup type (1-7), 0 for any other.
    static u32 GetRomByteSize(u32 type);

    u32 GetBackupType() const { return m_backupType; }
    u32 GetSlotSize() const { return m_slotSize; }
    u32 GetAllDataSize() const { return u32{m_copies} * m_saveCount * m_slotSize; }
    u32 GetSlotAddress(u32 save, u32 copy) const { return (save * m_copies + copy) * m_slotSize; }
    u8 GetSaveNum() const { return m_saveCount; }
    u8 GetCurrentSave() const { return m_currentSave; }
    u8 GetCurrentCopy() const { return m_currentCopy; }
    u8 GetAccessCopy() const { return m_accessCopy; }
    // SLOT_INVALID, SLOT_NEWEST or SLOT_VALID; copies outside the table read SLOT_INVALID.
    u8 GetSlotState(u32 save, u32 copy) const;
    s32 GetResult() const { return m_result; }
    void SetEnabled(bool enabled);

    // Back to the start-up state (tests).
    void Reset() { *this = CCard(); }

private:
    enum class Completion : u8 { None, OnLoadDone, OnSaveDone };

    bool BeginAccess();
    void CheckLock() const;
    u8 FirstNewestCopy(u32 save) const;
    u32 SlotAccess(s32 size, s32 save, s32 copy, bool forSave);
    void Complete(s32 result);
    void OnLoadDone();
    void OnSaveDone();

    u8 m_flags;
    u8 m_saveCount = 1;
    u8 m_copies = 1;
    u8 m_currentSave = 0;
    u8 m_currentCopy = 0;
    u8 m_accessCopy = 0;
    u32 m_lockId = 0;
    u32 m_backupType = 0;
    s32 m_result = 0;
    void* m_buffer = nullptr;
    u32 m_slotSize = 0;
    Completion m_completion = Completion::None;
    s32 m_issuedResult = 0;  // what the pending completion reports
    u8 m_slotState[kSaveNumMax][kCopyNumMax] = {};
};

}  // namespace ds
