// Holders of the 2D data files (character data, bitmaps, palettes, screens, cell banks, cell
// animations) and the one reference-count table through which files shared by several holders
// stay alive until the last user lets go.
//
// A holder loads a whole file (MASS entry or loose file) or adopts data owned elsewhere, then
// unpacks it: it finds the file's data block and keeps a view of it. Views never hold pointers
// made from file offsets: byte views are checked spans, cell and animation banks are decoded
// once (and shared between copies of a holder, so a copied animation controller stays valid).
#pragma once

#include <memory>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/gfx2d/cell_anim.h"
#include "platform/nitro/gfx2d/cell_data.h"

namespace ds::fs {
class CMassFile;
}

namespace sys2d {

class NCData {
public:
    NCData() = default;
    NCData(const NCData&) = default;
    NCData& operator=(const NCData&) = default;
    // Not virtual: the destructor is release(), and the kinds add only views that clean up
    // themselves.
    ~NCData() { release(); }

    // Entry `index` of an open archive into a new application-heap buffer. False (nothing held,
    // nothing registered) for an empty entry. Fatal when this holder still owns a buffer.
    bool load(ds::fs::CMassFile* mass, u32 index, bool compressed, bool unpack);
    // A whole loose file (data-tree lookup, case-insensitive). False for a missing or empty file.
    bool loadFile(const char* path, bool unpack);
    // Adopts data held by somebody else (never freed here). Fatal when this holder owns a buffer.
    // Null data holds nothing and takes no registry pair.
    bool set(void* data, bool unpack);
    // Lets go of the data; true only when this call freed an owned buffer.
    bool release();

    virtual void unpack() = 0;

    const void* view() const { return m_view; }
    const void* view2() const { return m_view2; }
    void* data() const { return m_pData; }
    u32 size() const { return m_size; }
    // The bytes that unpacking may read.
    ByteSpan bytes() const { return ByteSpan(m_pData, m_dataBytes); }

    // set() with the byte count known to the caller (never more than a loading holder recorded
    // for the same data). Plain set() takes the count from the registry, where loading holders
    // leave it; data of unknown size unpacks as empty, so the unpack stops fatally rather than
    // reading past the block.
    bool setSized(void* data, u32 bytes, bool unpack);

protected:
    // Clears the four words (and the byte count behind them).
    void clear();

    const void* m_view = nullptr;
    const void* m_view2 = nullptr;
    void* m_pData = nullptr;
    u32 m_size = 0;
    u32 m_dataBytes = 0;  // bytes readable at m_pData (owned or adopted)

private:
    // Holds a freshly loaded application-heap block of `bytes` bytes as owned, registered with
    // its size, then unpacks when asked. Always true.
    bool own(void* block, u32 bytes, bool unpack);
};

// Character data ("CHAR" block, or the file itself when it is a PNG).
class Ncgr : public NCData {
public:
    using NCData::loadFile;
    using NCData::set;
    void unpack() override;
    // loadFile / set without unpack, then the character unpack (fatal when it fails, also when
    // nothing was loaded).
    bool loadFile(const char* path);
    bool set(void* data);
    void unpackCharacter();

    ByteSpan character() const { return m_view ? m_charView : ByteSpan(); }
    // Third word of the view: non-zero when there is an image to load.
    u32 imageWord() const;
    // Fifth word: byte size of the character data.
    u32 szByte() const;
    // The unpack without the fatal stop: false when the data has no character block.
    bool tryUnpack();

protected:
    ByteSpan m_charView;
};

// Character bitmap: read as character data.
class Ncbr : public Ncgr {};

class Nclr : public NCData {
public:
    void unpack() override;
    bool tryUnpack();  // the unpack without the fatal stop
    ByteSpan palette() const { return m_view ? m_pltt : ByteSpan(); }
    u32 compressedInfo = 0;  // never filled on this platform

private:
    ByteSpan m_pltt;
};

// BG screen: the "SCRN" block, or when there is none a cell bank in view2.
class Nscr : public NCData {
public:
    void unpack() override;
    bool tryUnpack();  // the unpack without the fatal stop
    ByteSpan screen() const { return m_view ? m_scrn : ByteSpan(); }
    const CellBank* cellBank() const { return m_view2 ? m_bank.get() : nullptr; }

private:
    ByteSpan m_scrn;
    std::shared_ptr<const CellBank> m_bank;
};

class Ncer : public NCData {
public:
    void unpack() override;
    bool tryUnpack();  // the unpack without the fatal stop
    const CellBank* bank() const { return m_view ? m_bank.get() : nullptr; }
    // Cell n, or null (no bank, or n past the count).
    const Cell* cell(u32 n) const;

private:
    std::shared_ptr<const CellBank> m_bank;
};

class Nanr : public NCData {
public:
    void unpack() override;
    bool tryUnpack();  // the unpack without the fatal stop
    const AnimBank* bank() const { return m_view ? m_bank.get() : nullptr; }

    // Binds sequence and restarts it; 0xFFFF keeps the bound sequence. Null without animation.
    CellAnimation* Play(u16 sequence, u32 unused = 0);
    CellAnimation* getCurrentFrame() { return &controller; }
    // Advances the controller by `speed` when a view exists.
    void tick();
    // Starts the controller on sequence 0 over the given cell bank (may be null).
    void start(const CellBank* cells);

    CellAnimation controller{};
    s32 speed = 4096;

private:
    std::shared_ptr<const AnimBank> m_bank;
};

// The global table of {data, refCount} pairs.
namespace NCDataRegistry {
inline constexpr u32 kPairs = 128;
bool add(void* data);
bool remove(void* data);
// Inspection for the debug pages and tests.
u32 count();
u32 refCount(const void* data);  // 0 when not registered
const void* dataAt(u32 i);       // null past count
// Bytes known for registered data (recorded by loading holders and setSized), 0 when unknown.
u32 byteCount(const void* data);
void setByteCount(const void* data, u32 bytes);
void reset();  // start-up state (tests)
}  // namespace NCDataRegistry

}  // namespace sys2d
