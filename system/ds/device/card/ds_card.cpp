/*
 * Keeps a table of slot states that decides which copy of a save is read or overwritten, and runs
 * the accesses to backup memory through one begin-and-complete protocol. Init has to come first,
 * since it takes the lock id that BeginAccess checks, then lays out and scans the slots. Load and
 * Save turn a save and copy into an address through SlotAccess and hand it to LoadAt or SaveAt,
 * which move the data at once but leave a completion pending. CheckDone then publishes the result
 * and, for a slot access that succeeded, updates the table. ReadAt, WriteAt and ScanSlots are
 * complete when they return.
 */
#include "system/ds/device/card/ds_card.h"

#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/fs/backup.h"
#include "platform/store/steam_manager.h"

namespace ds {

namespace {

constexpr const char* kSource = "system/ds/device/ds_card";
constexpr const char* kNotInitialised = "ゲーム開始時に初期化をするようにして下さい";
constexpr u32 kInitCodeBytes = 27;  // the text and its terminating zero

// The handheld's card lock query; it always answers here.
s32 GetLockId() { return 1; }

// Builds the word byte by byte, so neither the alignment of p nor the host's byte order matters.
// The casts come before the shifts because a byte of 0x80 or more shifted left by 24 would not fit
// a signed int.
u32 ReadLe32(const u8* p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}

// A negative size would turn into a huge unsigned length, so it is stopped before the conversion.
u32 CheckedSize(s32 size)
{
    if (size < 0) OS_PanicHalt(kSource, __LINE__, "Failed assertion size >= 0");
    return static_cast<u32>(size);
}

}  // namespace

// Starts with the done bit set, so IsBusy is false before the first access. The lock id stays 0
// until Init.
CCard::CCard() : m_flags(FLAG_ENABLED | FLAG_DONE | FLAG_RAW_ACCESS) {}

CCard& CCard::instance()
{
    static CCard card;
    return card;
}

// Type 7 (32,768 bytes) lies between types 2 and 3, so type numbers cannot be compared as sizes.
// The 0 for an unknown type is what the callers' size checks catch.
u32 CCard::GetRomByteSize(u32 type)
{
    switch (type) {
    case 1: return 512;
    case 2: return 8192;
    case 3: return 65536;
    case 4: return 262144;
    case 5: return 524288;
    case 6: return 1048576;
    case 7: return 32768;
    default: return 0;
    }
}

void CCard::CheckLock() const
{
    if (m_lockId == 0) OS_PanicHalt(kSource, __LINE__, "%s", kNotInitialised);
}

// Gate for every access. When the manager is disabled it reports done with result 0 and returns
// false, so the caller skips the transfer and IsError stays false. Otherwise it clears the done
// bit, which the access or CheckDone must set again.
bool CCard::BeginAccess()
{
    if (!(m_flags & FLAG_ENABLED)) {
        m_flags |= FLAG_DONE;
        m_result = 0;
        return false;
    }
    CheckLock();
    m_flags &= static_cast<u8>(~FLAG_DONE);
    return true;
}

bool CCard::Init(u32 type, u32 slotSize, s32 saveCount, s32 copies, void* initBuf)
{
    // A repeated Init keeps the id it already holds. The id must be set before SetLayout, whose
    // scan goes through CheckLock.
    if (m_lockId == 0) {
        const s32 id = GetLockId();
        if (id == 0) OS_PanicHalt(kSource, __LINE__, "モジュールを初期化した後に読んで下さい");
        if (id < 0) OS_PanicHalt(kSource, __LINE__, "OS_GetLockID()の取得エラー");
        m_lockId = static_cast<u32>(id);
    }
    // Rounds up to a multiple of 16: 15,800 + 15 = 15,815, which masks down to 15,808.
    m_slotSize = (slotSize + 15u) & ~15u;
    m_backupType = type;
    // Counts that do not fit a byte stay out of range, so the layout's checks stop them.
    const auto toCount = [](s32 n) { return static_cast<u8>(n < 0 || n > 255 ? 255 : n); };
    SetLayout(toCount(saveCount), toCount(copies));
    // Four saves of one copy at 15,808 bytes take 63,232, which is below the 65,536 of type 3. An
    // unknown type has size 0 and fails here whatever the layout.
    if (!(GetAllDataSize() < GetRomByteSize(GetBackupType())))
        OS_PanicHalt(kSource, __LINE__, "Failed assertion GetAllDataSize() < GetRomByteSize( GetBackupType() )");
    CheckInitCode(initBuf);
    return m_result == 0;
}

void CCard::SetLayout(u8 saves, u8 copies)
{
    if (!(saves <= kSaveNumMax)) OS_PanicHalt(kSource, __LINE__, "Failed assertion num <= SAVE_NUM_MAX");
    if (!(copies <= kCopyNumMax)) OS_PanicHalt(kSource, __LINE__, "Failed assertion buf <= SAVE_BUFFER_MAX");
    m_saveCount = saves;
    m_copies = copies;
    m_currentSave = 0;
    m_currentCopy = 0;
    // ScanSlots writes only the entries whose header carries the system code, so old states have
    // to be cleared first. The counts are set before it too, because slot addresses depend on
    // them.
    std::memset(m_slotState, 0, sizeof m_slotState);
    m_currentSave = ScanSlots();
    m_currentCopy = FirstNewestCopy(m_currentSave);
}

// Returns 0 when no copy is marked newest, so a result of 0 does not prove that the save holds
// data. Callers that care check the state as well.
u8 CCard::FirstNewestCopy(u32 save) const
{
    for (u32 c = 0; c < m_copies && save < kSaveNumMax; ++c)
        if (m_slotState[save][c] == SLOT_NEWEST) return static_cast<u8>(c);
    return 0;
}

u8 CCard::GetSlotState(u32 save, u32 copy) const
{
    return save < kSaveNumMax && copy < kCopyNumMax ? m_slotState[save][copy] : static_cast<u8>(SLOT_INVALID);
}

// Reads only the header of each copy. Within a save the copy with the highest generation becomes
// SLOT_NEWEST and other recognised copies stay SLOT_VALID: generations 5 and 6 make copy 1 the
// newest. Across saves the highest generation picks the returned save, and 0 is returned when
// nothing is found.
u8 CCard::ScanSlots()
{
    if (!BeginAccess()) return 0;
    u32 bestGeneration = 0;
    u8 bestSave = 0;
    s32 result = 0;
    for (u32 s = 0; s < m_saveCount && result == 0; ++s) {
        u32 saveGeneration = 0;
        u32 bestCopy = 0;
        for (u32 c = 0; c < m_copies; ++c) {
            if (GetRomByteSize(m_backupType) == 0) OS_PanicHalt(kSource, __LINE__, "Failed assertion rom_byte != 0");
            u8 bytes[SaveHeader::kSize];
            if (CARD_ReadSaveFile(GetSlotAddress(s, c), bytes, sizeof bytes) != 1) {
                result = kResultFailed;
                break;
            }
            // The seven compared bytes are the six characters of the code and its terminating
            // zero.
            if (std::memcmp(bytes, kSystemCode, SaveHeader::kCodeLength) != 0) continue;
            m_slotState[s][c] = SLOT_VALID;
            const u32 generation = SaveHeader::FromBytes(bytes).generation;
            // The comparison is strict, so on equal generations the earlier save or copy is kept.
            if (generation > bestGeneration) {
                bestGeneration = generation;
                bestSave = static_cast<u8>(s);
            }
            if (generation > saveGeneration) {
                saveGeneration = generation;
                bestCopy = c;
            }
        }
        // A failed read leaves before the promotion, so a save that was only partly scanned gets
        // no newest copy.
        if (result != 0) break;
        if (m_slotState[s][bestCopy] == SLOT_VALID) m_slotState[s][bestCopy] = SLOT_NEWEST;
    }
    m_result = result;
    m_flags |= FLAG_DONE;
    m_completion = Completion::None;
    return bestSave;
}

// Resolves save and copy to an address and records the choice in m_currentSave and m_accessCopy
// for the completion to use. An explicit save number becomes the current save even if the transfer
// later fails.
u32 CCard::SlotAccess(s32 size, s32 save, s32 copy, bool forSave)
{
    CheckedSize(size);
    if (save != -1) {
        if (save < 0 || save >= m_saveCount) OS_PanicHalt(kSource, __LINE__, "セーブデータ番号の指定が間違えています");
        m_currentSave = static_cast<u8>(save);
    }
    // Taken afresh from the table, since the current save may just have changed and an earlier
    // load may have selected an older copy.
    m_currentCopy = FirstNewestCopy(m_currentSave);
    if (copy == -1) {
        copy = m_currentCopy;
        // Saves alternate between the copies so the other copy keeps the previous save.
        if (forSave) copy = m_currentCopy + 1 < m_copies ? m_currentCopy + 1 : 0;
    } else if (copy < 0 || copy >= m_copies) {
        OS_PanicHalt(kSource, __LINE__, "バッファの指定が間違えています");
    }
    m_accessCopy = static_cast<u8>(copy);
    if (GetRomByteSize(m_backupType) == 0) OS_PanicHalt(kSource, __LINE__, "Failed assertion rom_byte != 0");
    return GetSlotAddress(m_currentSave, static_cast<u32>(copy));
}

bool CCard::Load(void* buf, s32 size, s32 save, s32 copy)
{
    const u32 address = SlotAccess(size, save, copy, false);
    const bool ok = LoadAt(buf, size, address);
    // LoadAt sets the raw flag, so it can be cleared only after the call. With it clear, CheckDone
    // runs the slot bookkeeping.
    m_flags &= static_cast<u8>(~FLAG_RAW_ACCESS);
    return ok;
}

bool CCard::Save(void* buf, s32 size, s32 save, s32 copy)
{
    const u32 address = SlotAccess(size, save, copy, true);
    const bool ok = SaveAt(buf, size, address);
    m_flags &= static_cast<u8>(~FLAG_RAW_ACCESS);
    return ok;
}

// The data is in buf on return, yet the done bit stays clear until CheckDone runs the pending
// completion.
bool CCard::LoadAt(void* buf, s32 size, u32 address)
{
    const u32 bytes = CheckedSize(size);
    m_flags |= FLAG_RAW_ACCESS;
    if (!BeginAccess()) return false;
    const bool ok = CARD_ReadBackupData(address, buf, bytes) == 1;
    m_buffer = buf;
    m_completion = Completion::OnLoadDone;
    // The failure stays visible through the completion.
    m_issuedResult = ok ? 0 : kResultFailed;
    m_result = m_issuedResult;
    return ok;
}

// Stamps the caller's buffer in place, so buf changes even if the write then fails. Only the
// system code and date are filled in; generation, checksum and payload size go out as the caller
// left them.
bool CCard::SaveAt(void* buf, s32 size, u32 address)
{
    const u32 bytes = CheckedSize(size);
    m_flags |= FLAG_RAW_ACCESS;
    if (!BeginAccess()) return false;
    if (std::strlen(kSystemCode) > SaveHeader::kCodeLength)
        OS_PanicHalt(kSource, __LINE__,
                     "Failed assertion strlen( DISCRIMINATION_SYSTEM_CODE ) <= DISCRIMINATION_CODE_LENGTH");
    // The stamp covers the system code and the date of the block's header.
    if (bytes < SaveHeader::kDateOffset + sizeof(SaveDate))
        OS_PanicHalt(kSource, __LINE__, "Failed assertion size >= sizeof( SaveHeader )");
    u8* block = static_cast<u8*>(buf);
    std::memcpy(block, kSystemCode, std::strlen(kSystemCode) + 1);
    ClockDate date;
    ClockTime time;
    ClockGetDateTime(&date, &time);
    SaveDate stamp;
    // The existing bytes are loaded first because Set keeps the bits outside its fields.
    std::memcpy(stamp.bytes, block + SaveHeader::kDateOffset, sizeof stamp.bytes);
    stamp.Set(&date, &time);
    std::memcpy(block + SaveHeader::kDateOffset, stamp.bytes, sizeof stamp.bytes);
    const bool ok = CARD_WriteBackupData(address, buf, bytes) == 1;
    m_buffer = buf;
    m_completion = Completion::OnSaveDone;
    m_issuedResult = ok ? 0 : kResultFailed;
    m_result = m_issuedResult;
    return ok;
}

void CCard::ReadAt(void* buf, s32 size, u32 address)
{
    const u32 bytes = CheckedSize(size);
    if (!BeginAccess()) return;
    const bool ok = CARD_ReadSaveFile(address, buf, bytes) == 1;
    m_result = ok ? 0 : kResultFailed;
    m_flags |= FLAG_DONE;
    // Clears any completion still pending, so a Save or Load should be polled through CheckDone
    // before this is called, or its slot bookkeeping is lost.
    m_completion = Completion::None;
}

void CCard::WriteAt(const void* buf, s32 size, u32 address)
{
    const u32 bytes = CheckedSize(size);
    if (!BeginAccess()) return;
    const bool ok = CARD_WriteSaveFile(address, buf, bytes) == 1;
    m_result = ok ? 0 : kResultFailed;
    m_flags |= FLAG_DONE;
    m_completion = Completion::None;
}

bool CCard::CheckDone()
{
    CheckLock();
    // Copied first because Complete resets the member to None.
    const Completion completion = m_completion;
    if (completion != Completion::None) {
        Complete(m_issuedResult);
        if (m_result == 0 && !(m_flags & FLAG_RAW_ACCESS)) {
            if (completion == Completion::OnLoadDone)
                OnLoadDone();
            else
                OnSaveDone();
        }
    }
    return m_flags & FLAG_DONE;
}

void CCard::Complete(s32 result)
{
    m_result = result;
    m_flags |= FLAG_DONE;
    m_completion = Completion::None;
}

// Makes the loaded copy current until SlotAccess or SetLayout looks up the newest again.
void CCard::OnLoadDone() { m_currentCopy = m_accessCopy; }

void CCard::OnSaveDone()
{
    const u32 save = m_currentSave;
    // Demotion comes before promotion: with one copy both indices are equal, and the reverse order
    // would leave that copy SLOT_VALID. The test keeps an invalid copy from becoming valid when
    // the save had no newest one.
    if (m_slotState[save][m_currentCopy] == SLOT_NEWEST) m_slotState[save][m_currentCopy] = SLOT_VALID;
    m_slotState[save][m_accessCopy] = SLOT_NEWEST;
    m_currentCopy = m_accessCopy;
}

bool CCard::CheckInitCode(void* buf)
{
    if (!buf) return true;
    const u32 device = GetRomByteSize(m_backupType);
    if (device < kInitCodeArea) OS_PanicHalt(kSource, __LINE__, "Failed assertion rom_byte != 0");
    u8 marker[kInitCodeArea];
    // On a 65,536-byte device the marker is read from 65,504.
    ReadAt(marker, sizeof marker, device - kInitCodeArea);
    if (m_result != 0) return false;
    if (std::memcmp(marker, kInitCode, kInitCodeBytes) != 0) {
        // buf must span the whole device, because the marker goes into its last 32 bytes and the
        // image is then written from address 0 over every slot.
        std::memcpy(static_cast<u8*>(buf) + device - kInitCodeArea, kInitCode, kInitCodeBytes);
        WriteAt(buf, static_cast<s32>(device), 0);
    }
    return m_result == 0;
}

// Trailing bytes that do not fill a word are ignored: a 10-byte range sums two words. The user id
// is mixed in, so a block summed under one id fails under another unless the halves of both ids
// add up to the same value.
u32 CCard::CalcCheckSum(const void* begin, const void* end)
{
    const u8* p = static_cast<const u8*>(begin);
    const u8* stop = static_cast<const u8*>(end);
    u32 sum = 0;
    // Whole words only; a reversed range sums nothing.
    while (p < stop && stop - p >= 4) {
        sum += ReadLe32(p);
        p += 4;
    }
    const u64 user = SteamManager::instance().userId();
    sum += static_cast<u32>(user >> 32);
    sum += static_cast<u32>(user);
    return sum;
}

bool CCard::VerifyCheckSum(const void* begin, const void* end, u32 expected)
{
    return CalcCheckSum(begin, end) == expected;
}

void CCard::SetEnabled(bool enabled)
{
    if (enabled)
        m_flags |= FLAG_ENABLED;
    else
        m_flags &= static_cast<u8>(~FLAG_ENABLED);
}

}  // namespace ds
