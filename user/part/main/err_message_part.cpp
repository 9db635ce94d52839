#include "user/part/main/err_message_part.h"

#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/part/part_api.h"

namespace part {

ErrMessagePart& ErrMessagePart::instance()
{
    static ErrMessagePart part;
    return part;
}

bool ErrMessagePart::isPermanentText(u32 text)
{
    return text == 50825 || text == 50833 || text == 50834;
}

bool ErrMessagePart::wantsToContinue(u16 trigger) const
{
    return !isPermanentText(m_text) && m_next != kNoNextPart && (trigger & kContinueButton) != 0;
}

void ErrMessagePart::update()
{
    if (m_fadeLeft > 0) {
        if (--m_fadeLeft > 0) return;
        gmRequestPart(static_cast<s32>(m_next));
        setFinished(true);
        return;
    }
    if (!wantsToContinue(ds::CPad::instance().getTrigger())) return;
    DGSFadeOut(true, true, false);
    m_fadeLeft = kFadeFrames;
}

u32 ErrMessagePart::receiveMessage(u32 message, uintptr_t p1, uintptr_t p2)
{
    if (message == kMessageSetText) {
        m_text = static_cast<u32>(p1);
        m_next = static_cast<u32>(p2);
    }
    return 0;
}

}  // namespace part
