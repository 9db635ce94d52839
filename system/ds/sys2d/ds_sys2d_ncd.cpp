/*
 * Keeps 2D data files in memory under reference counts and turns each one into a view of its
 * contents. A load or a set stores the buffer in the holder, adds one registry reference and
 * records the byte count; unpacking then parses only that many bytes. Accessors test the view
 * pointer, so a cleared holder gives nothing even if its old span or bank is still stored.
 * Releasing drops one reference, and the buffer is freed only when the count reaches zero in a
 * holder whose size is non-zero.
 */
#include "system/ds/sys2d/ds_sys2d_ncd.h"

#include <algorithm>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"

namespace sys2d {

namespace {

constexpr const char* kSrc = "system/ds/sys2d/ds_sys2d_ncd";

struct Pair {
    void* data;
    u32 refCount;
    u32 bytes;  // readable bytes at data, 0 when unknown
};

struct Registry {
    Pair pairs[NCDataRegistry::kPairs];
    u32 count;
};

// Only pairs below count are live; Find never looks past it.
Registry g_registry{};

// The handheld's debug print channel: nothing is printed on this platform.
void DebugReport(const char*, ...) {}

// The fatal stop of a holder whose data hold no block of its kind.
void StopUnless(bool unpacked, int line, const char* message)
{
    if (!unpacked) OS_PanicHalt(kSrc, line, "%s", message);
}

// Reads a bank out of the data; the holder keeps it only when the data hold one.
template <typename Bank, typename Read>
bool UnpackBank(ByteSpan bytes, std::shared_ptr<const Bank>& held, Read read)
{
    // The bank is decoded into a fresh object, so a failed read leaves the bank already held
    // untouched.
    auto bank = std::make_shared<Bank>();
    if (!read(bytes, bank.get())) return false;
    held = std::move(bank);
    return true;
}

// The returned pointer is good only until the next remove or reset, since remove shifts later
// pairs down.
Pair* Find(const void* data)
{
    for (u32 i = 0; i < g_registry.count; ++i)
        if (g_registry.pairs[i].data == data) return &g_registry.pairs[i];
    return nullptr;
}

}  // namespace

namespace NCDataRegistry {

bool add(void* data)
{
    if (Pair* p = Find(data)) {
        ++p->refCount;
        return true;
    }
    g_registry.pairs[g_registry.count] = Pair{data, 1, 0};
    ++g_registry.count;
    // The last pair stays free: the 128th distinct file stops the program.
    if (g_registry.count >= kPairs) OS_PanicHalt(kSrc, __LINE__, "読み込むデータが多すぎました");
    return true;
}

// Drops one reference. The pair itself goes only with the last one, and false means the data was
// not registered.
bool remove(void* data)
{
    Pair* p = Find(data);
    if (!p) {
        DebugReport("データ無いよ");
        return false;
    }
    // The test sees the count before the decrement: 2 becomes 1 and the pair stays, while 1
    // becomes 0 and falls through to the removal.
    if (p->refCount-- > 1) return true;
    const u32 at = static_cast<u32>(p - g_registry.pairs);
    // Closes the gap so live pairs stay contiguous. With four pairs and at = 1, pair 2 moves to 1,
    // pair 3 moves to 2, and slot 3 is cleared.
    for (u32 i = at; i + 1 < g_registry.count; ++i) g_registry.pairs[i] = g_registry.pairs[i + 1];
    g_registry.pairs[g_registry.count - 1] = Pair{};
    --g_registry.count;
    if (g_registry.count == 0) DebugReport("<<<=== All 2D Data Deleted ===>>>");
    return true;
}

u32 count() { return g_registry.count; }

u32 refCount(const void* data)
{
    const Pair* p = Find(data);
    return p ? p->refCount : 0;
}

const void* dataAt(u32 i) { return i < g_registry.count ? g_registry.pairs[i].data : nullptr; }

u32 byteCount(const void* data)
{
    const Pair* p = Find(data);
    return p ? p->bytes : 0;
}

// Ignored for unregistered data, so a caller must add the data first.
void setByteCount(const void* data, u32 bytes)
{
    if (Pair* p = Find(data)) p->bytes = bytes;
}

// Forgets the references without freeing any buffer.
void reset() { g_registry = Registry{}; }

}  // namespace NCDataRegistry

// Only forgets: it neither frees the buffer nor touches the registry, so release must do both
// beforehand.
void NCData::clear()
{
    m_view = nullptr;
    m_view2 = nullptr;
    m_pData = nullptr;
    m_size = 0;
    m_dataBytes = 0;
}

bool NCData::load(ds::fs::CMassFile* mass, u32 index, bool compressed, bool unpack)
{
    // m_size is non-zero only while a loaded buffer is held, which the assignments below would
    // otherwise lose.
    if (m_size) OS_PanicHalt(kSrc, __LINE__, "以前読み込んだファイルを開放せずにLoadを実行しようとしている。");
    ORV_ASSERT_PTR(kSrc, mass);
    u32 bytes = 0;
    void* block = nullptr;
    if (compressed) {
        ds::MassArchiver archiver;
        ds::CompressInfo info{};
        if (archiver.prepare(&info, mass, static_cast<int>(index)) != ds::ARCHIVER_OK)
            OS_PanicHalt(kSrc, __LINE__, "%s: entry %u is not compressed data", mass->baseName(), index);
        // This is the expanded size, used both for the allocation and as the limit for extract.
        bytes = info.size;
        if (bytes == 0) return false;
        block = ds::CHeap::alloc_app(bytes);
        if (!block) OS_PanicHalt(kSrc, __LINE__, "Failed assertion m_pData");
        // Broken or short data must not leave a half-filled block that looks loaded.
        if (archiver.extract(block, bytes) != ds::ARCHIVER_FINISHED) {
            ds::CHeap::free_app(block);
            OS_PanicHalt(kSrc, __LINE__, "%s: entry %u cannot be expanded", mass->baseName(), index);
        }
        archiver.close();
    } else {
        bytes = mass->getEntrySize(static_cast<int>(index));
        if (bytes == 0) return false;
        block = ds::CHeap::alloc_app(bytes);
        if (!block) OS_PanicHalt(kSrc, __LINE__, "Failed assertion m_pData");
        u32 read = 0;
        if (!mass->readByIndex(block, static_cast<int>(index), 0, static_cast<s32>(bytes), &read))
            OS_PanicHalt(kSrc, __LINE__, "Failed assertion re");
    }
    return own(block, bytes, unpack);
}

bool NCData::loadFile(const char* path, bool unpack)
{
    if (m_size) OS_PanicHalt(kSrc, __LINE__, "以前読み込んだファイルを開放せずにLoadを実行しようとしている。");
    // A null path or an empty file returns before anything is allocated or registered.
    if (!path) return false;
    const u32 bytes = ds::g_File.getFileSize(path);
    if (bytes == 0) return false;
    void* block = ds::CHeap::alloc_app(bytes);
    if (!block) OS_PanicHalt(kSrc, __LINE__, "Failed assertion m_pData");
    if (!ds::g_File.load(block, path)) OS_PanicHalt(kSrc, __LINE__, "Failed assertion re");
    return own(block, bytes, unpack);
}

// The order matters: setByteCount works only on registered data, and unpack reads through bytes(),
// which needs both the pointer and the count in place.
bool NCData::own(void* block, u32 bytes, bool unpack)
{
    m_size = bytes;
    m_dataBytes = bytes;
    m_pData = block;
    NCDataRegistry::add(m_pData);
    NCDataRegistry::setByteCount(m_pData, bytes);
    if (unpack) this->unpack();
    return true;
}

// A count of 0 means unknown, which leaves the registry's recorded size to decide.
bool NCData::set(void* data, bool unpack) { return setSized(data, 0, unpack); }

// m_size stays 0 for adopted data, and that is what keeps release from freeing a buffer this
// holder did not load.
bool NCData::setSized(void* data, u32 bytes, bool unpack)
{
    if (m_size) OS_PanicHalt(kSrc, __LINE__, "以前読み込んだファイルを開放せずにSetを実行しようとしている。");
    m_size = 0;
    m_pData = data;
    // Null data holds nothing: registering it would take a pair that no release gives back.
    if (!data) {
        m_dataBytes = 0;
        if (unpack) this->unpack();
        return true;
    }
    // What a loading holder recorded is the real size of the buffer: never read past it.
    const u32 known = NCDataRegistry::byteCount(data);
    // With 0x400 bytes recorded, a caller's 0x800 is cut to 0x400, 0x200 is kept, and 0 becomes
    // 0x400. With nothing recorded, the caller's count is taken as given.
    m_dataBytes = known ? (bytes ? std::min(bytes, known) : known) : bytes;
    NCDataRegistry::add(m_pData);
    // Only the first known size is recorded; a later, smaller request narrows this holder alone.
    if (!known && bytes) NCDataRegistry::setByteCount(data, bytes);
    if (unpack) this->unpack();
    return true;
}

// Each path ends in clear, so a second call, such as the destructor's after an explicit release,
// finds null data and returns false.
bool NCData::release()
{
    if (!m_pData) {
        clear();
        return false;
    }
    // After a successful remove, a count above zero means another holder still uses the buffer, so
    // this one only forgets it.
    if (!NCDataRegistry::remove(m_pData) || NCDataRegistry::refCount(m_pData) != 0) {
        clear();
        return false;
    }
    bool freed = false;
    // Copying a holder copies m_size too, so whichever copy lets go last can free the buffer.
    if (m_size) {
        ds::CHeap::free_app(m_pData);
        freed = true;
    }
    clear();
    return freed;
}

// Character data.

bool Ncgr::tryUnpack()
{
    ByteSpan out;
    if (!Emu2dGetCharacterData(bytes(), &out)) return false;
    m_charView = out;
    // character() takes a non-null m_view as the sign of success, so the holder's own address
    // stands in when the span has no data pointer.
    m_view = m_charView.data ? m_charView.data : static_cast<const void*>(this);
    return true;
}

void Ncgr::unpack() { StopUnless(tryUnpack(), __LINE__, "キャラクターデータが作成できませんでした"); }

bool Ncgr::loadFile(const char* path)
{
    // The result can be ignored: after a failed load into an empty holder m_pData is null, and
    // unpackCharacter stops on that.
    NCData::loadFile(path, false);
    unpackCharacter();
    return true;
}

bool Ncgr::set(void* data)
{
    NCData::set(data, false);
    unpackCharacter();
    return true;
}

void Ncgr::unpackCharacter() { StopUnless(m_pData && tryUnpack(), __LINE__, "キャラクターデータが作成できませんでした"); }

// Byte offset 8 is word index 2, counting from 0; szByte reads offset 16, index 4, in the same
// way.
u32 Ncgr::imageWord() const
{
    u32 v = 0;
    character().readU32(8, v);
    return v;
}

u32 Ncgr::szByte() const
{
    u32 v = 0;
    character().readU32(16, v);
    return v;
}

// Palette.

bool Nclr::tryUnpack()
{
    ByteSpan out;
    if (!Emu2dGetPaletteData(bytes(), &out)) return false;
    m_pltt = out;
    m_view = m_pltt.data ? m_pltt.data : static_cast<const void*>(this);
    compressedInfo = 0;
    return true;
}

void Nclr::unpack() { StopUnless(tryUnpack(), __LINE__, "カラーパレットデータが作成できませんでした"); }

// Screen.

bool Nscr::tryUnpack()
{
    // Screen data is tried first. The fallback sets only m_view2, so after it a fresh holder
    // answers through cellBank() while screen() stays empty.
    ByteSpan out;
    if (Emu2dGetScreenData(bytes(), &out)) {
        m_scrn = out;
        m_view = m_scrn.data ? m_scrn.data : static_cast<const void*>(this);
        return true;
    }
    if (!UnpackBank(bytes(), m_bank, Emu2dGetCellBank)) return false;
    m_view2 = m_bank.get();
    return true;
}

void Nscr::unpack() { StopUnless(tryUnpack(), __LINE__, "スクリーンデータが作成できませんでした"); }

// Cell bank.

bool Ncer::tryUnpack()
{
    if (!UnpackBank(bytes(), m_bank, Emu2dGetCellBank)) return false;
    m_view = m_bank.get();
    return true;
}

void Ncer::unpack() { StopUnless(tryUnpack(), __LINE__, "セルデータが作成できませんでした"); }

const Cell* Ncer::cell(u32 n) const
{
    // Checked before narrowing to 16 bits, or 0x10000 would wrap to 0 and return the first cell.
    if (n > 0xFFFF) return nullptr;
    return Emu2dGetCell(bank(), static_cast<u16>(n));
}

// Cell animation.

bool Nanr::tryUnpack()
{
    if (!UnpackBank(bytes(), m_bank, Emu2dGetAnimBank)) return false;
    m_view = m_bank.get();
    return true;
}

void Nanr::unpack() { StopUnless(tryUnpack(), __LINE__, "アニメーションデータが作成できませんでした"); }

// Without a sequence 0 the controller goes back to its defaults but keeps the cell bank.
void Nanr::start(const CellBank* cells)
{
    const AnimSequence* seq = Emu2dGetSequence(bank(), 0);
    if (!seq) {
        controller = CellAnimation{};
        controller.bank = cells;
        return;
    }
    Emu2dInitCellAnimation(&controller, seq, cells);
}

// An invalid sequence number leaves the current sequence running and still returns the controller;
// null comes back only when there is no animation bank.
CellAnimation* Nanr::Play(u16 sequence, u32)
{
    const AnimBank* b = bank();
    if (!b) {
        DebugReport("Nanr::Play()：アニメーションデータがありません");
        return nullptr;
    }
    if (sequence < 0xFFFF) {
        const AnimSequence* seq = Emu2dGetSequence(b, sequence);
        if (!seq) {
            DebugReport("Nanr::Play()：アニメーション番号が不正です[%d]", sequence);
        } else {
            Emu2dSetCellAnimationSequence(&controller, seq);
        }
    }
    return &controller;
}

void Nanr::tick()
{
    // clear() leaves the controller as it was, so the view test is what stops it advancing after a
    // release.
    if (m_view && controller.sequence) Emu2dTickCellAnimation(&controller, speed);
}

}  // namespace sys2d
