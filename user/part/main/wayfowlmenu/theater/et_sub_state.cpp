/*
 * Shows the unlocked cut-scenes as a scrolling list and carries out what the page logic chooses.
 * enter loads the list and messages and creates the title bar and window; the first update builds
 * the items. Every update then passes the widget manager's offset and ids to the logic and acts on
 * the answer. Play and cancel request the next part at once, but the page reports itself left only
 * when both screens are dark.
 */
#include "user/part/main/wayfowlmenu/theater/et_sub_state.h"

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/state/flags/flag_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/part/main/wayfowlmenu/wayfowl_base_part.h"
#include "user/framework/part/part_api.h"

namespace et {

namespace {
constexpr u32 kMainPlanesBg0 = 0x1;
}

// logic_ keeps the address of list_, so it sees the records that enter loads later. A copied page
// would still point at the first page's list.
ETSubState::ETSubState(s16 listOffset, s16 selection) : logic_(&list_, listOffset, selection) {}

void ETSubState::enter()
{
    evt::FlagManager::set(0, kTheatreOpenFlag);
    theaterDataLoad(&list_);
    if (egs::LocalizerRef* ref = egsGetLocalizer(); ref && ref->localizer) ref->localizer->selectRomRoot();
    messages_ = DGSMsdLoad(kTheaterMessageFile);
    built_ = 0;
    part::wfStartMenuBgm();
    host->setCameraView(0);
    // This replaces the BG2 and BG3 planes that the base part made visible on the main screen.
    GX_SetMainVisiblePlanes(kMainPlanesBg0);
    host->setWallpaperVisible(true);
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    w.createWidget(kTitleBarId, 0, 0, 480, 24, 3, static_cast<s32>(kTitleMessage), kTwTitle);
    w.createWidget(kWindowId, 0, 24, 480, 260, 3, 0, kTwFrame);
}

void ETSubState::build()
{
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const u32 n = list_.unlockedCount;
    for (u32 i = 0; i < n; ++i) {
        // Items are 32 apart from 26 and their titles from 42, so item 3 has its frame at y 122
        // and its text at y 138.
        const s32 y = kItemY + kItemHeight * static_cast<s32>(i);
        w.createWidget(static_cast<s32>(kItemIdBase + i), kItemX, y, kItemWidth, kItemHeight, 0, 0, kTwItemFrame | kTwListMember);
        TheaterRecord rec;
        const u32 title = theaterDataGet(&list_, i, &rec) ? rec.titleMessage : kMissingTitleMessage;
        part::wfDrawMessage(kTitleTextX, kTitleTextY + kItemHeight * static_cast<s32>(i), kItemTextOrigin, title, nullptr);
    }
    // The last argument is the height of all the items together: ten entries make 320 against the
    // 256 of the list's view.
    w.setList(kListY, kListHeight, kItemHeight * static_cast<s32>(n));
    w.createWidget(kScrollBarId, 458, 26, 20, 256, 0, 0, kTwScrollBar);
    // The selection starts as the value given to the constructor, so after a replay the cursor is
    // back on the item that was played.
    const u32 item = kItemIdBase + static_cast<u32>(logic_.selection());
    w.setCursor(1, item, 0, 0);
    w.highlightInRange(static_cast<s32>(kItemIdBase), static_cast<s32>(kItemIdBase), item);
    w.setListTop(logic_.listOffset());
    built_ = 1;
}

void ETSubState::act(const ETChoice& choice)
{
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    switch (choice.action) {
    case ETAction::kSelect: {
        const u32 item = kItemIdBase + static_cast<u32>(logic_.selection());
        w.setCursor(1, item, 0, 0);
        w.highlightInRange(static_cast<s32>(kItemIdBase), static_cast<s32>(kItemIdBase), item);
        break;
    }
    case ETAction::kPlay: {
        gmRequestPart(kCutScenePartId);
        evt::ContEventRequest& request = evt::ContEventRequest::instance();
        // The record's two numbers tell the cut-scene part which scene was chosen.
        request.group = choice.first;
        request.number = choice.second;
        DGSFadeOut(true, true, false);
        ds::snd::dssndStopBgm(part::wfMenuBgm(), part::kWfBgmFadeFrames);
        menuPlaySE(kMenuSeArchive, kMenuSeDecide);
        w.setTouchable(static_cast<s32>(kItemIdBase), static_cast<s32>(kItemIdBase), false);
        break;
    }
    case ETAction::kLocked: menuPlaySE(kMenuSeArchive, 0); break;
    case ETAction::kCancel:
        gmRequestPart(kFieldPartId);
        DGSFadeOut(true, true, false);
        ds::snd::dssndStopBgm(part::wfMenuBgm(), part::kWfBgmFadeFrames);
        menuPlaySE(kMenuSeArchive, kMenuSeCancel);
        w.setTouchable(static_cast<s32>(kItemIdBase), static_cast<s32>(kItemIdBase), false);
        break;
    case ETAction::kNone: break;
    }
}

void ETSubState::update()
{
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    if (!built_) build();
    // The logic holds the page's copy of the scroll offset, which the part reads when it ends, so
    // it is refreshed every frame.
    logic_.setListOffset(w.listOffset);
    act(logic_.input(static_cast<u32>(w.touchedId), static_cast<u32>(w.decidedId)));
    // leaving stays true from the frame of the choice while later inputs give kNone, so the fade
    // and sounds start once and this line then waits for both fades.
    if (logic_.leaving() && part::wfBothFadedOut()) host->left = 1;
}

void ETSubState::leave()
{
    if (!ds::snd::dssndIsPlayingBgm(part::wfMenuBgm())) ds::snd::dssndPopHeapBgm();
    if (messages_) DGSMsdRelease(messages_);
    messages_ = nullptr;
    theaterDataRelease(&list_);
    DGSSetTextContext(nullptr);
}

}  // namespace et
