// The load page, made current by the load screen in its own menu host: mode 1 offers the three
// player slots (their summaries read from the full slot images), mode 2 resumes the suspend
// save at once. The load runs over frames through the watcher; a load that fails is reported
// and never applied, so the game in progress stays as it was. The result goes to the opener
// through the host's end.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/state/param/game_parameter_image.h"
#include "user/world/state/user/menu/menu_sub_state.h"
#include "user/world/state/user/menu/page/slot/mss_slot_pages.h"

namespace world {

class MSSLoad : public MenuSubState {
public:
    enum Result : u8 { kResultNone = 0, kResultTitle = 1, kResultLoaded = 2 };
    enum Mode : s32 { kModeChoose = 1, kModeResume = 2 };
    enum Phase : s32 { kBuild = 0, kChoose = 1, kAsk = 2, kLoading = 3, kReport = 4, kFadeOut = 5, kFailed = 6 };
    static constexpr u32 kFlagBank = 0;
    static constexpr s32 kFlagCompleted = 987;
    static constexpr u32 kBgmFadeFrames = 14;

    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;

    // Set by the opener before the page becomes current (1 choose, 2 resume the suspend save).
    s32 loadMode = kModeChoose;
    u8 result = kResultNone;

    s32 phase() const { return m_phase; }
    u32 selectedRow() const { return m_selectedRow; }
    // The summary of a slot image (a cleared one when the images are not held).
    SlotSummary summary(u32 slot) const;

    // The newest valid image among the first count (valid: the game block's header and a
    // party); -1 when none.
    static s32 findNewestLoadSlot(const u8* images, u32 count, u8 currentSlot);

private:
    void input(s32 id);
    void stepLoad();
    void finishLoad(bool ok);
    void showPreview();
    bool imageLoadable(u32 slot) const;
    const u8* image(u32 slot) const { return m_images.get() + slot * gp::kBlockSize; }

    s32 m_phase = kBuild;
    u32 m_selectedRow = 0;
    s32 m_counter = 0;
    u8 m_loadStarted = 0;
    u8 m_handedOver = 0;
    std::unique_ptr<u8[]> m_images;
};

}  // namespace world
