/*
 * Draws a fixed list of names and figures once, in doInitialize, then ticks and updates the
 * message windows each frame until A requests the lobby. The text context is shared, so it is
 * saved before drawing and put back afterwards. The canvases made at the start are released in
 * doUninitialize.
 */
#include "user/debug/test_parts/party_status_test_part.h"

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/egs/message/msg_setup.h"
#include "user/framework/part/part_api.h"

namespace debug {

namespace {
constexpr s32 kLobbyPartId = 0;
constexpr u32 kFadeFrames = 15;
constexpr u16 kPadA = 0x0001;
constexpr u32 kMessageFont = 0;
}  // namespace

PartyStatusTestPart& PartyStatusTestPart::instance()
{
    static PartyStatusTestPart part;
    return part;
}

void PartyStatusTestPart::doInitialize()
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG3);
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG1 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3);
    msgCreateCanvases();
    DGSTextContext saved;
    DGSGetTextContext(&saved);
    // Starts as a copy, so settings other than canvas and font carry over. If the font slot is
    // empty, the font already in use stays; if canvas or font is still null, nothing is drawn.
    DGSTextContext c = saved;
    c.canvas = msgSetup().canvases[0];
    if (msgSetup().fonts[kMessageFont]) c.font = msgSetup().fonts[kMessageFont];
    if (c.canvas && c.font) {
        DGSSetTextContext(&c);
        for (u32 i = 0; i < 5; ++i) {
            DGSTextDrawString(kNameX, kRows[i], kNames[i]);
            DGSTextDrawString(kHpX, kRows[i], u"9999");
            DGSTextDrawString(kMpX, kRows[i], u"999");
        }
        // Back to the context the part found (the default one when it had none).
        DGSSetTextContext(saved.canvas && saved.font ? &saved : nullptr);
    }
    dgs::FadeRecord(0).fadeIn(kFadeFrames);
    dgs::FadeRecord(1).fadeIn(kFadeFrames);
}

void PartyStatusTestPart::update()
{
    msgTickAllWindows();
    // The finished test keeps a further press from requesting the lobby twice.
    if ((ds::CPad::instance().getTrigger() & kPadA) && !isFinished()) {
        gmRequestPart(kLobbyPartId);
        setFinished(true);
    }
}

void PartyStatusTestPart::draw() { msgUpdateAllWindows(); }

void PartyStatusTestPart::doUninitialize() { msgReleaseCanvases(); }

}  // namespace debug
