// The event theatre's page: the list of cut-scenes already seen. Choosing one hands over to
// the cut-scene part; cancel goes back to the field.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_message_text.h"
#include "user/part/main/wayfowlmenu/theater/et_page_logic.h"
#include "user/part/main/wayfowlmenu/theater/theater_data.h"
#include "user/part/main/wayfowlmenu/wms_page.h"

namespace et {

inline constexpr const char* kTheaterMessageFile = "morvo_theater.msd";
inline constexpr u32 kTitleMessage = 51502;
inline constexpr u32 kMissingTitleMessage = 89998;
inline constexpr s32 kTitleBarId = 7, kWindowId = 9, kScrollBarId = 15;
inline constexpr s32 kItemX = 2, kItemY = 26, kItemWidth = 456, kItemHeight = 32;
inline constexpr s32 kTitleTextX = 26, kTitleTextY = 42;
inline constexpr s32 kListY = 26, kListHeight = 256;
inline constexpr u32 kItemTextOrigin = 0x6002;

class ETSubState : public menu::WMSLayoutBehavior {
public:
    ETSubState(s16 listOffset, s16 selection);

    void enter() override;
    void leave() override;
    void update() override;

    s32 selection() const { return logic_.selection(); }
    s32 listOffset() const { return logic_.listOffset(); }
    const TheaterList& list() const { return list_; }

private:
    void build();
    void act(const ETChoice& choice);

    DGSMsd* messages_ = nullptr;
    TheaterList list_;
    u8 built_ = 0;
    ETPageLogic logic_;
};

}  // namespace et
