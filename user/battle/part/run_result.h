// The running battle's result text: the message system's windows and words, with the "next"
// marker of the HUD's top window and the system sounds of the battle's sound service.
#pragma once

#include "user/battle/result/message_result_text.h"

namespace btl {

class BattleTopWindow;

class RunResultText : public MessageResultText, private ResultTextHud {
public:
    static constexpr s32 kSystemSeGroup = 0;

    RunResultText();
    // The HUD's top window whose marker is the "next" marker (null: none).
    void setTopWindow(BattleTopWindow* window) { m_window = window; }
    bool nextMarkerShown() const { return m_marker; }

private:
    void setNextMarker(bool shown) override;
    void playSystemSe(s32 id) override;
    BattleTopWindow* m_window = nullptr;
    bool m_marker = false;
};

}  // namespace btl
