// The title screen's contents, shared by the title part and the opening demo: the title
// picture, the four-entry main menu (Continue, New game, Load, Quit) with its cursor, the
// logo, the bottom picture and the four circular buttons, with their touch widgets.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"

namespace title {

// The main menu's entries; entry k has mask bit 1 << k and widget id kEntryWidget + k.
enum MenuEntry : u32 { kEntryContinue = 0, kEntryNewGame = 1, kEntryLoad = 2, kEntryQuit = 3 };
inline constexpr u32 kEntryCount = 4;
inline constexpr s32 kEntryWidget = 0x10000;
inline constexpr s32 kStoreButtonWidget = 0x10005;
inline constexpr s32 kRowHeight = 40;
inline constexpr s32 kNoRow = -1;

// The parts byte.
enum : u8 { kPartBackground = 1, kPartMenu = 2, kPartLogo = 4, kPartAnimatedBottom = 8 };

// Mask of present entries: New game and Quit always; Load with a valid save, or with a damaged
// one (the load page then says that file cannot be used); Continue with a suspend save.
u32 MenuEntryMask(bool suspendSave, s32 validSaves, bool damagedSave = false);
// The vertical offset of each entry's row, or kNoRow when the entry is absent. An absent
// Continue still keeps its (blank) top row; an absent Load takes none.
void MenuRowOffsets(u32 mask, s32 out[kEntryCount]);
// The entry the cursor starts on.
u32 FirstMenuEntry(u32 mask);
// The next present entry up or down from `from`, wrapping within 0-3.
u32 StepMenuEntry(u32 mask, u32 from, bool up);
// The part a decided entry requests (-1: none; Quit opens the platform's quit dialog).
s32 PartForEntry(u32 entry);

// The title music's handle: the field's main music handle.
ds::snd::BgmHandle* getTitleBgm();

class TitleContents {
public:
    static constexpr u32 kSpriteCount = 11;
    static constexpr u32 kCursorSprite = 4, kLogoSprite = 5, kFirstButtonSprite = 6;
    static constexpr u32 kStoreSprite = 7;
    static constexpr const char* kMenuCommon = "./MENU_Common.dat";
    static constexpr const char* kTitleLocal = "./TITLE_Localize.dat";
    static constexpr const char* kTitleCommon = "/TITLE_Localize_Common.dat";
    static constexpr s32 kMenuX = 240, kLabelY = 155, kWidgetX = 144, kWidgetY = 135;
    static constexpr s32 kWidgetWidth = 192, kWidgetHeight = 40;
    static constexpr u32 kWidgetFlags = 0x20000;

    TitleContents() = default;
    virtual ~TitleContents();
    TitleContents(const TitleContents&) = delete;
    TitleContents& operator=(const TitleContents&) = delete;

    // Per-frame hook (nothing here).
    virtual void hook() {}

    void setup(u8 parts, u32 music);
    void load(u8 parts);
    void layoutMenu();
    void resetMenu();
    // 0 hides the labels and buttons, 1 shows them, 2 also shows them.
    void setMenuVisible(u8 mode);
    // True once a decision has requested a part.
    bool handleInput();
    void frame();
    void shutdown(bool keepMusic);
    void release();

    u32 entryMask() const { return m_entryMask; }
    void setEntryMask(u32 mask) { m_entryMask = mask; }
    u32 selected() const { return m_selected; }
    sys2d::Sprite3d& sprite(u32 i) { return m_sprites[i < kSpriteCount ? i : kSpriteCount - 1]; }
    sys2d::Sprite3d* bottom() { return m_bottom; }
    // The row offsets of the last layout (kNoRow for absent entries).
    s32 rowOffset(u32 entry) const { return entry < kEntryCount ? m_rows[entry] : kNoRow; }

private:
    void decide(s32 widget);
    void select(u32 entry);
    bool hasSprites() const { return m_spritesLoaded; }

    sys2d::BgScreen m_screens[2];
    sys2d::Sprite3d m_sprites[kSpriteCount];
    u8 m_parts = 0;
    ds::fs::CMassFile m_menuCommon;
    ds::fs::CMassFile m_titleLocal;
    ds::fs::CMassFile m_titleCommon;
    sys2d::Sprite3d* m_bottom = nullptr;
    u32 m_entryMask = 0;
    u32 m_selected = 0;
    s32 m_rows[kEntryCount] = {kNoRow, kNoRow, kNoRow, kNoRow};
    bool m_spritesLoaded = false;
    bool m_musicPlaying = false;
};

}  // namespace title
