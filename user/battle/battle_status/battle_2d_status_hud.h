// The status display's side of the battle HUD over `btl::Battle2D::instance`.
#pragma once

#include "user/battle/battle_status/status_services.h"

namespace btl {

class Battle2DStatusHud final : public StatusHud {
public:
    void openStatusFrame(s32 x, s32 y, s32 w, s32 h, s32 rowMode) override;
    void closeStatusFrame() override;
    BattlePartyPanel* panels() override;
    bool weaponPageShown() const override;
    s32 textWidth(const char16_t* text) const override;
    ds::fs::CMassFile* iconArchive() override;
};

}  // namespace btl
