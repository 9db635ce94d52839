// The playback's pop-ups and top window on the battle's HUD.
#pragma once

#include "user/battle/playback/playback_services.h"

namespace btl {

// A forward declaration is enough because the class holds only a reference.
class Battle2D;

class HudPlayback final : public PlaybackHud {
public:
    explicit HudPlayback(Battle2D& hud) : m_hud(hud) {}
    bool anyNumberShowing() const override;
    bool anyLabelShowing() const override;
    void popNumber(s32 slot, s32 value, const FixedVec3& point, s32 colour) override;
    void popLabel(s32 slot, const FixedVec3& point, s32 kind) override;
    void showTopMessage(s32 messageId) override;
    void showTopMessageWithWord(s32 messageId, s32 wordMessage) override;
    void hideTopWindow() override;

private:
    // Not owned: the HUD must outlive this object, and the reference can't be pointed at another
    // HUD later.
    Battle2D& m_hud;
};

}  // namespace btl
