// The cut-scene picture packs: "./event2d_pack.dat" and its per-language twin
// "./event2d_pack_Localize.dat", MASS archives whose entries are background screens,
// character data, cell banks, cell animations and bitmaps, found by entry number.
//
// Every entry is checked against its kind before a holder takes it: an entry that is missing,
// empty or of another kind stops the program with a message naming the pack and the entry,
// rather than deep inside the 2D holders.
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "system/ds/device/file/ds_mass_file.h"

namespace sys2d {
class BgScreen;
class Sprite3d;
}  // namespace sys2d

namespace evt {

inline constexpr const char* kEvent2dPack = "./event2d_pack.dat";
inline constexpr const char* kEvent2dPackLocalize = "./event2d_pack_Localize.dat";

// A background: its screen and character entries.
struct Event2dBackground {
    u32 screen;
    u32 character;
};

// A sprite's cell bank, animation and bitmap entries.
struct Event2dCellSet {
    u32 cells;
    u32 animation;
    u32 bitmap;
};

// Where the picture modes find their pictures.
namespace event2d {
// event2d_pack.dat
inline constexpr Event2dBackground kFlashBottom = {1, 0};
inline constexpr Event2dCellSet kFlyingFirstGroup[2] = {{11, 10, 12}, {4, 2, 3}};
inline constexpr Event2dCellSet kFlyingOtherGroups[2] = {{17, 16, 18}, {23, 22, 24}};
inline constexpr Event2dBackground kTimedPicture = {29, 28};
inline constexpr Event2dBackground kTimedPictureAlternate = {31, 30};  // mode parameter 2 set
// event2d_pack_Localize.dat
inline constexpr u32 kFlashBackgrounds = 6;
inline constexpr Event2dBackground kFlashScene[kFlashBackgrounds] = {{6, 5}, {8, 7}, {10, 9}, {12, 11}, {14, 13}, {16, 15}};
inline constexpr Event2dCellSet kCreditsShort = {4, 3, 2};  // 10 lines
inline constexpr Event2dCellSet kCreditsLong = {1, 0, 2};   // 17 lines
}  // namespace event2d

enum class Event2dKind : u8 { kScreen, kCharacter, kCells, kAnimation, kBitmap };

// True when the entry's bytes hold data of that kind as the 2D holders read it (a screen as a
// cell bank or a screen block, character data or a bitmap as a character block or an image,
// a cell bank, an animation bank). Never stops the program.
bool Event2dEntryFits(ByteSpan entry, Event2dKind kind);

// A loose picture file of the data tree (a picture layer's or a named background's): false
// when it does not exist (the picture stays blank); a file that is not of the kind stops the
// program naming it.
bool Event2dCheckFile(const char* path, Event2dKind kind);

class Event2dPack {
public:
    Event2dPack() = default;
    ~Event2dPack() { close(); }
    Event2dPack(const Event2dPack&) = delete;
    Event2dPack& operator=(const Event2dPack&) = delete;

    // Opens the pack; false (with a console line) when the data tree has no such file, so the
    // pictures stay blank. A file that is not a MASS archive stops the program naming it.
    bool open(const char* path);
    void close();
    bool isOpen() const { return m_mass.isOpen(); }

    // Checks the entry (fatal, naming pack and entry, when it is missing or not of the kind).
    void checkEntry(u32 index, Event2dKind kind);
    // Loads the screen and character data into the holder (released first).
    void loadBackground(const Event2dBackground& bg, sys2d::BgScreen& out);
    // Loads cells, animation and bitmap into the sprite (released first).
    void loadCellSet(const Event2dCellSet& set, sys2d::Sprite3d& out);

    ds::fs::CMassFile& mass() { return m_mass; }

private:
    ds::fs::CMassFile m_mass;
    const char* m_path = "";
};

}  // namespace evt
