/*
 * Drives the monster book from list to view and back. update runs one state per frame: the list is
 * built, the music awaited, then browse handles it; a chosen monster goes through fade-out,
 * loading and fade-in before view takes over, and cancel leads back to a rebuilt list. browse and
 * view only start a change by setting state_ and a fade, and the next state swaps resources once
 * the screens are dark. selection_ is the row in list_, current_ the shown monster's id or -1 on
 * the list, and listOffset_ carries the scroll position across the view.
 */
#include "user/part/main/wayfowlmenu/monster/mr_sub_state.h"

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/item/data/item_manager.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/character/monster/book/mr_data.h"
#include "user/part/main/wayfowlmenu/monster/mr_debug_pages.h"
#include "user/part/main/wayfowlmenu/wayfowl_base_part.h"
#include "user/framework/part/part_api.h"

namespace mr {

namespace {

constexpr const char* kSrc = "user/part/main/wayfowlmenu/monster/mr_sub_state";
constexpr u32 kMainPlanes = 0x9;  // BG0 and BG3
constexpr u32 kColourPlane = 0;
using ds::kPadL;
using ds::kPadLeft;
using ds::kPadR;
using ds::kPadRight;
constexpr s32 kFx = 4096;
// The info panel.
constexpr s32 kLabelX = 312, kValueX = 468, kNameX = 390;
constexpr u32 kLabelOrigin = 0x4000, kValueOrigin = 0x4020, kNameOrigin = 0x5012;
constexpr u32 kCentred = 0x4012, kNumberOrigin = 0x6022, kNameRowOrigin = 0x6002;
constexpr s32 kNameAreaX = 304, kNameAreaY = 4, kNameAreaW = 172, kNameAreaH = 32;

// A monster without master data stays off the list, so the fatal check in Master isn't reached for
// a listed id.
bool Shown(s16 id)
{
    const MonsterParameter* m = MonsterManager::instance().findMonster(id);
    return m && m->testFlag(0);
}

const MonsterParameter& Master(s16 id)
{
    const MonsterParameter* m = MonsterManager::instance().findMonster(id);
    if (!m) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Not Found MonsterID : %d\n", id);
    return *m;
}

// fatal is used as a format string with the id as its argument; a text without %d just drops it.
MonsterReferenceRecord Reference(s16 id, const char* fatal)
{
    MonsterReferenceRecord r{};
    const u8* e = mrReferFind(id);
    if (!e || !mrDecodeRecord(e, &r)) OS_PanicHalt(kSrc, __LINE__, fatal, id);
    return r;
}

u32 Kills(s16 id) { return MonsterMania::getEntry(id) >> 4; }

void FadeBoth(bool out, u32 frames)
{
    for (u32 s = 0; s < 2; ++s) {
        if (out) dgs::FadeRecord(s).fadeOut(frames, false);
        else dgs::FadeRecord(s).fadeIn(frames);
    }
}

s32 Completion()
{
    const s32 percent = mrCompletionPercent();
    // Puts the number in word slot 0, so this has to run before the completion message is drawn.
    DGSSetWordFormat(0, u"%d", percent);
    return percent;
}

// Text drawn right of the label, or the "no data" / "unknown" message.
void Value(s32 y, bool known, s32 value, const char16_t* dashes, u32 missing)
{
    // known is tested first, so the value of a monster not yet defeated isn't shown; a negative
    // value gets dashes only where the caller passes them.
    if (!known) part::wfDrawMessage(kValueX, y, kValueOrigin, missing, nullptr);
    else if (value < 0 && dashes) part::wfDrawText(kValueX, y, kValueOrigin, dashes);
    else part::wfDrawNumber(kValueX, y, kValueOrigin, value);
}

}  // namespace

void MRSubState::enter()
{
    stage_.openArchive();
    dgs::ScreenColorPlane& plane = dgs::ColorPlane(kColourPlane);
    plane.fadeColor(0, 0);
    plane.fadeAlpha(0, 0);
    plane.setEnable(true);
    if (egs::LocalizerRef* ref = egsGetLocalizer(); ref && ref->localizer) ref->localizer->selectRomRoot();
    for (u32 i = 0; i < 3; ++i) messages_[i] = DGSMsdLoad(kMessageFiles[i]);
    mrBuildList(&list_, &Shown);
    state_ = kBuildList;
    current_ = -1;
    completion_ = Completion();
    host->setCameraView(0);
    // The "new" markers: copies of the host's 3D sprite whose bank holds the marker cell.
    for (sys2d::Sprite3d& m : markers_) {
        m.assign(host->spriteD);
        m.flags |= sys2d::SPRITE_HIDDEN;
        m.setAnimPlaying(true);
        m.setCell(kMarkerCell);
        sys2d::Manager::instance().addSprite(&m);
    }
    bgm_.reset();
    bgm_.load(kMenuBgm);
    GX_SetMainVisiblePlanes(kMainPlanes);
    host->setWallpaperVisible(true);
    mrInstallDebugMenus();
}

void MRSubState::buildListPage()
{
    part::wfClearScreen();
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    w.createWidget(7, 0, 0, 480, 24, 3, static_cast<s32>(kListTitle), kTwTitle);
    w.createWidget(9, 0, 24, 480, 32, 3, 0, kTwFrame);
    w.createWidget(10, 0, 56, 480, 228, 3, 0, kTwFrame);
    // Counted anew, as the bestiary may have been edited through the developer menu while the book
    // runs.
    completion_ = Completion();
    part::wfDrawMessage(240, 40, kCentred, kCompletionMessage, nullptr);
    // Each row sits 40 pixels below the one before: the third has its number and name at y 158 and
    // shows 3.
    for (u32 i = 0; i < list_.count; ++i) {
        const s32 row = static_cast<s32>(i);
        const s16 id = static_cast<s16>(list_.ids[i]);
        w.createWidget(kItemIdBase + row, 2, kListY + 40 * row, 456, 40, 0, 0, kTwItemFrame | kTwListMember);
        part::wfDrawNumber(54, 78 + 40 * row, kNumberOrigin, row + 1);
        const u32 name = mrIsMet(id) ? Master(id).nameMessageId : kUnknownMessage;
        part::wfDrawMessage(66, 78 + 40 * row, kNameRowOrigin, name, nullptr);
    }
    w.createWidget(15, 458, kListY, 20, kListHeight, 0, 0, kTwScrollBar);
    w.setList(kListY, kListHeight, 40 * static_cast<s32>(list_.count));
}

// Ties the cursor to the selected row's widget, so it is called after the rows are built.
void MRSubState::moveCursor()
{
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const u32 item = static_cast<u32>(kItemIdBase + selection_);
    w.setCursor(1, item, 0, 0);
    w.highlightInRange(kItemIdBase, kItemIdBase, item);
}

void MRSubState::buildViewPage()
{
    part::wfClearScreen();
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    w.createWidget(11, 304, 4, 172, 260, 3, 0, kTwFrame);
    w.setPageFlick(316, 148);
    w.createWidget(kArrowLeftId, 304, 4, 24, 40, 0, 0, kTwArrowLeft);
    w.createWidget(kArrowRightId, 452, 4, 24, 40, 0, 0, kTwArrowRight);
    drawInfo();
}

void MRSubState::drawInfo()
{
    const MonsterParameter& m = Master(current_);
    const MonsterReferenceRecord r = Reference(current_, "\nMiss! Not Find Out ReferData. Index : %d\n");
    const u32 kills = Kills(current_);
    // The kill count gates the panel: until the first defeat the numbers, drops and description
    // read as no data or unknown; only the name is shown as it is.
    const bool killed = kills != 0;
    part::wfDrawMessage(kNameX, 24, kNameOrigin, m.nameMessageId, nullptr);
    part::wfDrawMessage(kLabelX, 44, kLabelOrigin, kLevelLabel, nullptr);
    if (killed && (r.flags & kMonsterReferLevelHidden)) part::wfDrawText(kValueX, 44, kValueOrigin, u"\u2212\u2212");
    else Value(44, killed, m.level, nullptr, kNoDataMessage);
    part::wfDrawMessage(kLabelX, 68, kLabelOrigin, kKillLabel, nullptr);
    Value(68, killed, static_cast<s32>(kills), nullptr, kNoDataMessage);
    part::wfDrawMessage(kLabelX, 92, kLabelOrigin, kValueLabel, nullptr);
    Value(92, killed, m.value2, u"------", kNoDataMessage);
    part::wfDrawMessage(kLabelX, 116, kLabelOrigin, kMoneyLabel, nullptr);
    Value(116, killed, m.money, u"-------", kUnknownMessage);
    part::wfDrawMessage(kLabelX, 140, kLabelOrigin, kItemsLabel, nullptr);
    s32 row = 0;
    for (u8 k = 0; k < MonsterParameter::kDropCount; ++k) {
        // Rows are 16 pixels apart and advance only for lines drawn, so a drop without an item
        // record leaves no gap.
        const s32 y = 156 + 16 * row;
        // An undefeated monster gets one unknown line per slot, so the number of its real drops
        // isn't given away.
        if (!killed) {
            part::wfDrawMessage(kLabelX, y, kLabelOrigin, kUnknownMessage, nullptr);
            ++row;
            continue;
        }
        // Each drop that has an item record, by the record's name message.
        const s16 item = m.get4(k);
        const ItemRecord* record = item > 0 ? ItemManager::instance().findItem(item) : nullptr;
        if (!record) continue;
        part::wfDrawMessage(kLabelX, y, kLabelOrigin, static_cast<u16>(record->param4), nullptr);
        ++row;
    }
    part::wfDrawMessage(kLabelX, 228, kLabelOrigin, kDescriptionLabel, nullptr);
    part::wfDrawMessage(kLabelX, 244, kLabelOrigin, killed ? r.descriptionMessage : kUnknownMessage, nullptr);
}

// Only starts the change: the old model and stage stay until kLoadMonster sees both screens faded
// out.
void MRSubState::selectMonster(s32 index)
{
    state_ = kLoadMonster;
    FadeBoth(true, kViewFadeFrames);
    const s16 id = static_cast<s16>(list_.ids[index]);
    // Checked before mrMarkViewed, which writes to the id's bestiary entry.
    if (id < 0 || id >= MonsterMania::kEntryCount) OS_PanicHalt(kSrc, __LINE__, "\nMiss! not find out.\n");
    mrMarkViewed(id);
    // The shown model is about to be released, so the LOCATE page must let go of its character
    // index.
    mrDebugLocateMenu().unbind();
    const MonsterReferenceRecord next = Reference(id, "\nMiss! Not Found MonsterID : %d\n");
    // Coming from the list stops the menu music; between two monsters the music stops only if
    // their bgm differs.
    if (current_ == -1) {
        bgm_.stop();
    } else if (Reference(current_, "\nMiss! Not Found MonsterID : %d\n").bgm != next.bgm) {
        bgm_.stop();
    }
    // Set last, because the comparison above needs the monster shown before.
    current_ = id;
}

void MRSubState::browse()
{
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    // Noted each frame, so the markers scroll with the list and the offset is at hand on return
    // from the view.
    listOffset_ = w.listOffset;
    const s32 touched = w.touchedId, decided = w.decidedId;
    const s32 count = static_cast<s32>(list_.count);
    // Touching another row only moves the cursor; the row opens when it is decided while already
    // selected.
    if (touched >= kItemIdBase && touched < kItemIdBase + count && touched - kItemIdBase != selection_) {
        selection_ = touched - kItemIdBase;
        moveCursor();
    } else if (count > 0 && decided == kItemIdBase + selection_) {
        if (mrIsMet(static_cast<s16>(list_.ids[selection_]))) {
            selectMonster(selection_);
            menuPlaySE(kMenuSeArchive, kMenuSeDecide);
        } else {
            menuPlaySE(kMenuSeArchive, 0);
        }
    } else if (decided == kCancelId) {
        gmRequestPart(gmGetPreviousPartId());
        DGSFadeOut(true, true, false);
        bgm_.stop();
        state_ = kLeave;
        menuPlaySE(kMenuSeArchive, kMenuSeCancel);
    }
}

// Pad input becomes a decided id here, so view handles it along with the on-screen arrows; left
// wins when both sides are held.
void MRSubState::viewNavigate(CTouchWidgetMng* mng, void*)
{
    const u16 repeat = ds::CPad::instance().getRepeat();
    if (repeat & (kPadL | kPadLeft)) mng->decidedId = kPadLeftId;
    else if (repeat & (kPadR | kPadRight)) mng->decidedId = kPadRightId;
    mng->navigateList(0, false, 0);
}

void MRSubState::view()
{
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    // Set again each frame, as update clears it before the state runs; that way it doesn't stay
    // installed once the view is left.
    w.navigator = &MRSubState::viewNavigate;
    w.navigatorArg = this;
    host->camera.apply();
    const s32 decided = w.decidedId;
    const bool tapped = (ds::CTouchPanel::instance().m_flags & ds::CTouchPanel::FLAG_NEW_PRESS) != 0;
    const bool decide = (ds::CPad::instance().getTrigger() & w.decideKeyMask) != 0;
    s32 direction = 0;
    // A tap that decides an arrow or cancel doesn't start the attack as well.
    if ((tapped || decide) && decided == 0) {
        monster_.mcStartAttack();
    } else if (decided == kPadLeftId || decided == kPadRightId) {
        part::wfClearArea(kNameAreaX, kNameAreaY, kNameAreaW, kNameAreaH);
        direction = decided == kPadLeftId ? -1 : 1;
    } else if (decided == kArrowLeftId || decided == kArrowRightId) {
        direction = decided == kArrowLeftId ? -1 : 1;
    }
    if (direction != 0) {
        // If no other monster is met the same row comes back, and that monster is loaded again.
        selection_ = mrStepToMet(list_, selection_, direction);
        selectMonster(selection_);
        menuPlaySE(kMenuSeArchive, kMenuSeCursor);
    } else if (decided == kCancelId) {
        FadeBoth(true, kViewFadeFrames);
        state_ = kBackToList;
        menuPlaySE(kMenuSeArchive, kMenuSeCancel);
        bgm_.stop();
    }
}

void MRSubState::update()
{
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    w.navigator = nullptr;
    switch (state_) {
    case kBuildList:
        buildListPage();
        selection_ = 0;
        moveCursor();
        state_ = kStartMusic;
        break;
    case kStartMusic:
        if (!bgm_.isReady()) break;
        bgm_.play(kMenuBgm);
        state_ = kBrowse;
        break;
    case kBrowse: browse(); break;
    case kLoadMonster: {
        if (!part::wfBothFadedOut()) break;
        const MonsterReferenceRecord r = Reference(current_, "\nMiss! Can't Setup Stage.\n");
        // mcCreate is fatal while a monster is present, so the old one goes first.
        monster_.mcRelease();
        monster_.mcCreate(current_);
        stage_.release();
        stage_.load(r.background);
        bgm_.load(r.bgm);
        state_ = kWaitLoaded;
        ds::sys3d::CCamera& camera = host->camera;
        // Fixed-point units: the eye is 60 up at z 196, looking at the point z -34 on the ground
        // axis.
        camera.setPositionXYZ(0, 60 * kFx, 196 * kFx);
        camera.setTargetXYZ(0, 0, -34 * kFx);
        camera.setFovy(641, 4046);
        camera.setNearFar(11 * kFx, 2048 * kFx);
        camera.apply();
        host->setWallpaperVisible(false);
        GX_SetMainVisiblePlanes(kMainPlanes);
        // A lower number lies in front, so BG3 covers BG0 here.
        Main2dSetBg0Priority(1);
        Main2dSetBg1Priority(2);
        Main2dSetBg2Priority(3);
        Main2dSetBg3Priority(0);
        break;
    }
    case kWaitLoaded:
        // Stage, model and music load side by side; the slowest one decides when the view opens.
        if (!stage_.isLoaded() || !monster_.mcIsNotLoading() || !bgm_.isReady()) break;
        buildViewPage();
        stage_.apply();
        bgm_.play(Reference(current_, "\nMiss! Not Found MonsterID : %d\n").bgm);
        monster_.mcStartIdle();
        FadeBoth(false, kViewFadeFrames);
        state_ = kFadeIn;
        break;
    case kFadeIn:
        if (!part::wfBothFadedIn()) break;
        state_ = kView;
        // The character index is taken after loading, and bound only once the fade is over.
        mrDebugLocateMenu().bind(monster_.mcCharacterIndex(), current_);
        break;
    case kView: view(); break;
    case kBackToList:
        if (!part::wfBothFadedOut()) break;
        monster_.mcRelease();
        stage_.release();
        bgm_.play(kMenuBgm);
        current_ = -1;
        host->setCameraView(0);
        host->setWallpaperVisible(true);
        buildListPage();
        // The view may have stepped to a row far away, so the noted offset is pulled until that
        // row is in the band.
        listOffset_ = mrListTopOnReturn(listOffset_, selection_);
        w.setListTop(listOffset_);
        moveCursor();
        FadeBoth(false, kViewFadeFrames);
        state_ = kListFadeIn;
        break;
    case kListFadeIn:
        if (part::wfBothFadedIn()) state_ = kBrowse;
        break;
    case kLeave:
        if (part::wfBothFadedOut()) host->left = 1;
        break;
    default: break;
    }
    stage_.step();
    placeMarkers();
    // Runs in each state, since the model load that kWaitLoaded waits for advances here.
    monster_.mcFrameStep();
}

void MRSubState::placeMarkers()
{
    const bool listed = state_ == kBrowse || state_ == kLoadMonster || state_ == kListFadeIn;
    for (u32 k = 0; k < kMarkerCount; ++k) {
        // The markers cover the rows from the topmost one on: an offset of 100 starts at row 2,
        // since 100 / 40 is 2.
        const s32 row = listOffset_ / 40 + static_cast<s32>(k);
        const bool fresh = listed && row < static_cast<s32>(list_.count) &&
                           MonsterMania::testBit(static_cast<s16>(list_.ids[row]), MonsterMania::kBitNew);
        markerRow_[k] = fresh ? row : -1;
        sys2d::Sprite3d& m = markers_[k];
        if (!fresh) {
            m.flags |= sys2d::SPRITE_HIDDEN;
            continue;
        }
        // The list's rows scroll with its offset; the markers go with them.
        m.flags &= ~sys2d::SPRITE_HIDDEN;
        m.position[0] = kMarkerX * kFx;
        // Row 2 at offset 100 lands at 40 * 2 + 76 - 100 = 56.
        m.position[1] = (40 * row + 76 - listOffset_) * kFx;
    }
}

void MRSubState::leave()
{
    mrRemoveDebugMenus();
    bgm_.release();
    monster_.mcRelease();
    for (sys2d::Sprite3d& m : markers_) {
        // The manager was given the sprite's address, so it is taken out before the sprite is
        // released.
        sys2d::Manager::instance().removeSprite(&m);
        m.release();
    }
    list_.count = 0;
    for (DGSMsd*& m : messages_) {
        if (m) DGSMsdRelease(m);
        m = nullptr;
    }
    dgs::ScreenColorPlane& plane = dgs::ColorPlane(kColourPlane);
    plane.fadeAlpha(0, 0);
    plane.setEnable(false);
    stage_.release();
    stage_.closeArchive();
}

}  // namespace mr
