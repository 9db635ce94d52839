// The monster book's page: the list of monsters with the completion, and the view of one
// met monster on its battle background with its music and its details.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "system/dgs/message/dgs_message_text.h"
#include "user/part/main/wayfowlmenu/monster/mr_battle_monster.h"
#include "user/part/main/wayfowlmenu/monster/mr_browse.h"
#include "user/part/main/wayfowlmenu/monster/mr_viewer.h"
#include "user/part/main/wayfowlmenu/wms_page.h"

class CTouchWidgetMng;

namespace mr {

inline constexpr const char* kMessageFiles[3] = {"morvo_battle.msd", "morvo_item.msd", "morvo_monster_ref.msd"};
inline constexpr u32 kListTitle = 51501, kCompletionMessage = 60002, kUnknownMessage = 60011, kNoDataMessage = 60010;
inline constexpr u32 kLevelLabel = 50401, kKillLabel = 60005, kValueLabel = 50451, kMoneyLabel = 50446;
inline constexpr u32 kItemsLabel = 60009, kDescriptionLabel = 61000;
// List rows and the two arrows share this base: 0x10000 is row 0 and also the left arrow, 0x10001
// is row 1 and also the right arrow. Code that reads an id must therefore know which page is up.
inline constexpr s32 kItemIdBase = 0x10000;
inline constexpr s32 kArrowLeftId = 0x10000, kArrowRightId = 0x10001;
inline constexpr s32 kPadLeftId = 16, kPadRightId = 17, kCancelId = 21;
inline constexpr s32 kListY = 58, kListHeight = 224;
inline constexpr s32 kMenuBgm = 10;
inline constexpr u32 kViewFadeFrames = 5;
inline constexpr u32 kMarkerCount = 8;
inline constexpr u32 kMarkerCell = 3;
inline constexpr s32 kMarkerX = 384;

class MRSubState : public menu::WMSLayoutBehavior {
public:
    enum State : s32 {
        kFadeIn = 0, kLoadMonster = 1, kWaitLoaded = 2, kLeave = 3, kBrowse = 4,
        kBuildList = 5, kStartMusic = 6, kView = 7, kListFadeIn = 8, kBackToList = 9,
    };

    void enter() override;
    void leave() override;
    void update() override;

    s32 state() const { return state_; }
    s32 selection() const { return selection_; }
    // Starts at -1, which is no monster, so check for a negative value before using it as an
    // index.
    s16 currentMonster() const { return current_; }
    s32 completion() const { return completion_; }
    const MRList& list() const { return list_; }
    const MCBattleMonster& monster() const { return monster_; }
    // Whether "new" marker k shows, and on which list row.
    bool markerShown(u32 k) const { return markerRow_[k] >= 0; }
    // k must stay below kMarkerCount, since the array is read unchecked. A negative row means the
    // marker is hidden.
    s32 markerRow(u32 k) const { return markerRow_[k]; }
    const sys2d::Sprite3d& marker(u32 k) const { return markers_[k]; }

private:
    void buildListPage();
    void buildViewPage();
    void drawInfo();
    void moveCursor();
    void selectMonster(s32 index);
    void browse();
    void view();
    void placeMarkers();
    // Static, so it has no page of its own; whatever it needs from the page has to come in through
    // arg.
    static void viewNavigate(CTouchWidgetMng* mng, void* arg);

    DGSMsd* messages_[3] = {};
    // The start state is kBuildList, value 5. Zeroing this field would select kFadeIn instead.
    s32 state_ = kBuildList;
    MRList list_{};
    MRStage stage_;
    s16 current_ = -1;
    MCBattleMonster monster_;
    MRBgmLoader bgm_;
    s32 completion_ = 0;
    s32 selection_ = 0;
    s32 listOffset_ = 0;
    // The eight values are written out to match kMarkerCount. If the count grows and this list
    // does not, the added entries start at 0, which markerShown() reads as a marker on row 0.
    s32 markerRow_[kMarkerCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    sys2d::Sprite3d markers_[kMarkerCount];
};

}  // namespace mr
