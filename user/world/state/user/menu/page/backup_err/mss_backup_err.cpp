/*
 * Ends the program from within a menu page: mssInitialize starts the fades and stops the music,
 * then repeated mssUpdate calls wait on the fade records and move m_phase from kFadingOut to
 * kShowing. messageNumber is read twice, for the text plane and for the fatal stop, so it has to
 * keep its value while the page runs.
 */
#include "user/world/state/user/menu/page/backup_err/mss_backup_err.h"

#include <string>

#include "platform/base/panic.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/system/ds_display.h"
#include "system/ds/sound/ds_sound.h"
#include "user/framework/sound/sound_context.h"
#include "user/world/state/user/menu/mss_text.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/page/backup_err/mss_backup_err";
constexpr u32 kPlaneTop = 0, kPlaneBottom = 1;
constexpr u32 kOriginCentre = 0x4412;

ds::snd::SeHandle& errorSound()
{
    static ds::snd::SeHandle handle;
    return handle;
}

// The message as plain text for the fatal stop's box.
std::string messageText(u32 number)
{
    std::string out;
    // With no message objects loaded, or no text for the number, the result is an empty string.
    // Code units of 0x80 and above each become a question mark.
    const char16_t* text = DGSMsdList()->numObjects > 0 ? DGSGetText(number, 0, DGSMsdAll()) : nullptr;
    for (; text && *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}
}  // namespace

void MSSBackupErr::mssInitialize()
{
    layout::Layout::instance().setVisible(false);
    DGSFadeOut(true, true, false);
    m_phase = kFadingOut;
    ds::snd::dssndStopBgm(&sys::gmSoundContext().bgm[0], kBgmFadeFrames);
}

void MSSBackupErr::mssUpdate()
{
    switch (m_phase) {
    case kFadingOut:
        // Both screens must be dark before the planes are cleared and switched, or the change
        // would show.
        if (!dgs::FadeRecord(0).isFadedOut() || !dgs::FadeRecord(1).isFadedOut()) break;
        mssClearTextPlane(kPlaneBottom);
        mssClearTextPlane(kPlaneTop);
        if (mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginCentre))
            mssDrawShadowMessage(240, 160, messageNumber, 0, nullptr);
        ds::setVisiblePlanes(false, false, false, true, false);
        DGSFadeIn(true, false);
        m_phase = kShowing;
        ds::snd::dssndPlaySE(&errorSound(), kErrorSeArchive, kErrorSe, kErrorSeVolume);
        break;
    default:
        break;
    }
    if (m_phase == kShowing && dgs::FadeRecord(0).isFadedIn())
        ORV_PANIC(kSrc, "%s", messageText(messageNumber).c_str());
}

void MSSBackupErr::mssTerminate() { layout::Layout::instance().close(); }

}  // namespace world
