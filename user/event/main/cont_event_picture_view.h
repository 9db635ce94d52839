// What the cut-scene's pictures put on screen: the four picture layers' sprites (files named by
// the script, through the localizer), the two named backgrounds, and the pictures of the
// picture modes out of the event picture packs (the flash scene's backgrounds and flying
// pictures, the timed picture, the credit lines). The logic of layers and modes lives in
// ContEventPictures; after each of its frames this view loads what a starting mode shows and
// copies positions, alpha and visibility onto the sprites and backgrounds.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/event/main/cont_event_pictures.h"
#include "user/event/main/event2d_pack.h"

namespace evt {

class ContEventPictureView {
public:
    // BG numbers (0-3 main engine, 4-7 sub engine).
    static constexpr u32 kTopBg = 2;        // setBackgrounds' top picture
    static constexpr u32 kBottomBg = 4;     // setBackgrounds' bottom picture, the flash scene's bottom
    static constexpr u32 kTimedBg = 1;      // the timed picture
    static constexpr u32 kFlashBg = 0;      // the flash scene's main picture
    static constexpr u32 kFlashAltBg = 1;   // the picture of the flash under way
    static constexpr u32 kNameBytes = 64;   // a localized picture file name

    ContEventPictureView() = default;
    ~ContEventPictureView() { release(); }
    ContEventPictureView(const ContEventPictureView&) = delete;
    ContEventPictureView& operator=(const ContEventPictureView&) = delete;

    // Builds layer 0-3's sprite from the four files (cell 0, priority 0, shown, alpha 31) and
    // registers it with the sprite manager. A name too long for its buffer is refused (false,
    // nothing loaded) rather than cut to another file's name.
    bool setupLayer(u32 layer, const char* character, const char* palette, const char* cells, const char* animation);
    void cleanupLayer(u32 layer);
    // The top screen's and the bottom screen's background by base name ("<name>.NSCR" and
    // ".NCGR"); null leaves that screen as it is.
    void setBackgrounds(const char* top, const char* bottom);

    // After the pictures' frame.
    void sync(const ContEventPictures& pictures, u32 eventGroup);
    // Everything let go: sprites out of the sprite manager, BG layers released.
    void release();

    bool layerLoaded(u32 layer) const { return layer < ContEventPictures::kLayerCount && m_layerLoaded[layer] != 0; }
    // The mode whose pictures are loaded, -1 none.
    s32 loadedMode() const { return m_loadedMode; }
    const sys2d::Sprite3d* creditSprite(u32 line) const;
    // The picture of the flash under way: 0-5, or -1 between flashes.
    s32 flashPicture() const { return m_flashAltShown ? m_flashShown : -1; }

private:
    void loadMode(const ContEventPictures& p, u32 group);
    void releaseMode();
    void loadFlashScene(u32 group);
    void loadTimedPicture(bool alternate);
    void loadCredits(u32 lines);
    void syncFlashScene(const ContEventPictures& p);
    void syncCredits(const ContEventPictures& p);
    void showFlashPicture(s32 index);
    void bind(sys2d::BgScreen& screen, u32 bg);
    void unbind(u32 bg);

    sys2d::Sprite3d m_layers[ContEventPictures::kLayerCount];
    u8 m_layerLoaded[ContEventPictures::kLayerCount] = {};
    s32 m_loadedMode = ContEventPictures::kNoMode;
    u32 m_loadedStart = 0;  // which start of the mode the loaded pictures belong to
    u32 m_boundBgs = 0;  // bit per BG number this view bound
    sys2d::BgScreen m_named[2];
    sys2d::BgScreen m_flashScreens[event2d::kFlashBackgrounds];
    sys2d::BgScreen m_flashBottom;
    s32 m_flashShown = -1;
    u8 m_flashAltShown = 0;
    u8 m_flashWhite = 0;  // the flash scene turned both screens white
    sys2d::Sprite3d m_flying[ContEventPictures::kFlyingPictures];
    sys2d::BgScreen m_timed;
    std::unique_ptr<sys2d::Sprite3d> m_credits[ContEventPictures::kCreditLines];
    u32 m_creditCount = 0;
};

}  // namespace evt
