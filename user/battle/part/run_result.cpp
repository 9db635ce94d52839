#include "user/battle/part/run_result.h"

#include "user/battle/hud/window/battle_top_window.h"
#include "user/battle/hud/window/hud_text.h"
#include "user/rules/battle/fighter/fighter_services.h"

namespace btl {

RunResultText::RunResultText() : MessageResultText(hudMessageText()) { setHud(this); }

void RunResultText::setNextMarker(bool shown)
{
    m_marker = shown;
    if (m_window) m_window->setMarkerShown(shown);
}

void RunResultText::playSystemSe(s32 id)
{
    if (BattleSounds* sounds = fighterServices().sounds) sounds->playSE(kSystemSeGroup, id);
}

}  // namespace btl
