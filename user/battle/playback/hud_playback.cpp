/*
 * Forwards the playback's pop-up and message requests to the battle HUD, and answers whether a
 * number or label is still on screen by polling its pop-up objects.
 */
#include "user/battle/playback/hud_playback.h"

#include "system/dgs/word/dgs_word.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/hud/window/hud_text.h"

namespace btl {

bool HudPlayback::anyNumberShowing() const
{
    for (u2d::PopUpDamageNumber& n : m_hud.damageNumber) {
        if (n.isShowing()) return true;
    }
    return false;
}

bool HudPlayback::anyLabelShowing() const
{
    for (u2d::PopUpHitNumber& n : m_hud.hitLabel) {
        if (n.isShowing()) return true;
    }
    return false;
}

void HudPlayback::popNumber(s32 slot, s32 value, const FixedVec3& point, s32 colour)
{
    // The HUD takes an unsigned amount, so a negative value becomes 0 here; a plain cast would
    // turn -1 into 4294967295.
    m_hud.popDamageNumber(slot, static_cast<u32>(value < 0 ? 0 : value), &point, colour);
}

void HudPlayback::popLabel(s32 slot, const FixedVec3& point, s32 kind)
{
    m_hud.popHitLabel(slot, 0, &point, kind);
}

void HudPlayback::showTopMessage(s32 messageId) { m_hud.topWindow.show(static_cast<u32>(messageId), false); }

void HudPlayback::showTopMessageWithWord(s32 messageId, s32 wordMessage)
{
    // One element longer than the limit passed below and zeroed, so a text of full length still
    // ends in a zero.
    char16_t word[kDGSWordLength + 1] = {};
    btl::hudMessageText().expandMessage(static_cast<u32>(wordMessage), word, kDGSWordLength);
    // Word slot 0 has to be filled before the message that refers to it is shown.
    DGSSetWord(0, word);
    showTopMessage(messageId);
}

void HudPlayback::hideTopWindow() { m_hud.topWindow.hide(); }

}  // namespace btl
