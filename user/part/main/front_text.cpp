/*
 * Draws menu messages by swapping the shared text context for one of its own. begin creates the
 * canvases, loads the message file if it exists and installs the context; drawing and clearing
 * depend on that install having worked; end undoes everything and can follow a begin that stopped
 * half way.
 */
#include "user/part/main/front_text.h"

#include "user/egs/message/msg_setup.h"
#include "user/menu/menu_resources.h"
#include "user/framework/front/front_display.h"

namespace part {

namespace {
constexpr u32 kCanvas = 0, kFont = 0;
constexpr u32 kColour = 1;
constexpr u32 kCentredOrigin = 0x4010;  // centred across, hanging from y
}  // namespace

void FrontText::begin()
{
    msgCreateCanvases();
    m_canvases = true;
    if (FrontFileExists(kMenuMessageFile)) m_messages = DGSMsdLoad(kMenuMessageFile);
    MsgSetup& setup = msgSetup();
    DGSGetTextContext(&m_saved);
    // Returning here leaves m_context false, so drawCentred and clear do nothing, while end still
    // releases the messages and canvases.
    if (!setup.canvases[kCanvas] || !setup.fonts[kFont]) return;
    DGSTextContext context = m_saved;
    context.canvas = setup.canvases[kCanvas];
    context.font = setup.fonts[kFont];
    context.origin = kCentredOrigin;
    context.colour = kColour;
    context.priority = 0;
    DGSSetTextContext(&context);
    m_context = true;
}

void FrontText::drawCentred(u32 message, s32 x, s32 y)
{
    if (!m_context || DGSMsdList()->numObjects == 0 || !DGSGetText(message, 0, DGSMsdAll())) return;
    DGSTextDraw(x, y, message, 0, DGSMsdAll());
}

void FrontText::clear()
{
    if (m_context) Emu2dCharCanvasClear(&msgSetup().canvases[kCanvas]->canvas, 0);
}

void FrontText::end()
{
    // Clearing needs the canvas, so it comes before msgReleaseCanvases.
    clear();
    if (m_context) DGSSetTextContext(m_saved.canvas && m_saved.font ? &m_saved : nullptr);
    m_context = false;
    if (m_messages) DGSMsdRelease(m_messages);
    m_messages = nullptr;
    if (m_canvases) msgReleaseCanvases();
    m_canvases = false;
}

}  // namespace part
