/*
 * Puts the skip question on screen as widgets plus text drawn directly on the lower screen's
 * canvas, and takes both away again. The cursor picture has to be loaded before open to be handed
 * to the widgets. Nothing here records whether the prompt is open or which button was pressed.
 */
#include "user/event/main/skip_prompt_view.h"

#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/overlay/menu_strings.h"
#include "platform/port/alloc.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/touch_widget_mng.h"

namespace evt {
namespace {
constexpr s32 kPlane = 0;
// The prompt lives on the lower screen with the widgets' labels: canvas and font 1.
constexpr u32 kTextCanvas = 1, kTextFont = 1;
constexpr u32 kTextColour = 1;
constexpr u32 kTextCentred = EMU2D_TEXT_HCENTER | EMU2D_TEXT_VCENTER | EMU2D_TEXT_SHADOW;

// The lower screen's text canvas, or false while the message canvases do not exist.
bool promptCanvas(Emu2dTextCanvas* out)
{
    const MsgSetup& setup = msgSetup();
    // The drawing canvas is built from members of both objects, so both must exist.
    if (setup.canvases[kTextCanvas] == nullptr || setup.fonts[kTextFont] == nullptr) return false;
    Emu2dTextCanvasInit(out, &setup.canvases[kTextCanvas]->canvas, &setup.fonts[kTextFont]->font, 0, 0);
    return true;
}
}  // namespace

void SkipPromptView::loadCursor(ds::fs::CMassFile& menu)
{
    // A repeated load first gives up the picture already held.
    releaseCursor();
    const sys2d::SpriteMassDesc desc{&menu, kCursorCells, kCursorAnim, kCursorBitmap, sys2d::kNoEntry, 0, 0, 0};
    m_cursor.s3dLoadCb(&desc, 0);
    m_loaded = true;
}

void SkipPromptView::releaseCursor()
{
    if (!m_loaded) return;
    m_cursor.release();
    m_loaded = false;
}

void SkipPromptView::open()
{
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    // The cursor widget is a copy of this picture.
    if (m_loaded) widgets.setTemplates(&m_cursor, nullptr);
    widgets.createWidget(kYesWidget, kYesX, kButtonY, kButtonWidth, kButtonHeight, kPlane, kYesLabel, kTwButton);
    widgets.createWidget(kNoWidget, kNoX, kButtonY, kButtonWidth, kButtonHeight, kPlane, kNoLabel, kTwButton);
    // The box gets label 0; its question is drawn on the canvas below.
    widgets.createWidget(kBoxWidget, kBoxX, kBoxY, kBoxWidth, kBoxHeight, kPlane, 0, kTwBox);
    Emu2dTextCanvas text{};
    if (promptCanvas(&text)) {
        if (char16_t* question = OS_GetEventText()) {
            // The text is centred on the middle of the box: 90 + 300 / 2 = 240 and 100 + 36 / 2 =
            // 118.
            Emu2dTextCanvasDrawText(&text, kTextX, kTextY, kTextColour, kTextCentred, kPlane, question);
            // The text block belongs to the caller and is freed once drawn; with a null result the
            // box stays empty.
            OS_Free(question);
        }
    }
    widgets.setCursor(kCursorWidget, kNoWidget, kPlane, 0);
}

void SkipPromptView::close()
{
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    for (s32 id : {kYesWidget, kNoWidget, kCursorWidget, kBoxWidget}) widgets.deleteWidget(id, 1);
    Emu2dTextCanvas text{};
    // Clears just the box, y 100 to 135, well above the buttons at 184. A question wider than its
    // 300 pixels would leave its ends behind.
    if (promptCanvas(&text)) Emu2dCharCanvasClearArea(text.canvas, 0, kBoxX, kBoxY, kBoxWidth, kBoxHeight);
}

}  // namespace evt
