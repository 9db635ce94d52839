/*
 * Passes the status display's requests on to the single Battle2D, fetched anew on every call, and
 * measures text itself with the message canvas and font.
 */
#include "user/battle/battle_status/battle_2d_status_hud.h"

#include "system/dgs/message/dgs_message_text.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/egs/message/msg_setup.h"

namespace btl {

void Battle2DStatusHud::openStatusFrame(s32 x, s32 y, s32 w, s32 h, s32 rowMode)
{
    Battle2D::instance()->openStatusFrame(x, y, w, h, rowMode);
}

void Battle2DStatusHud::closeStatusFrame() { Battle2D::instance()->closeStatusFrame(); }

BattlePartyPanel* Battle2DStatusHud::panels() { return Battle2D::instance()->atbPanel; }

ds::fs::CMassFile* Battle2DStatusHud::iconArchive() { return Battle2D::instance()->commonArchive(); }

bool Battle2DStatusHud::weaponPageShown() const { return Battle2D::instance()->weaponPageShown != 0; }

s32 Battle2DStatusHud::textWidth(const char16_t* text) const
{
    // A local copy, so choosing another canvas and font here leaves the current drawing context as
    // it was.
    DGSTextContext ctx = DGSCurrentTextContext();
    ctx.canvas = msgSetup().canvases[1];
    ctx.font = msgSetup().fonts[0];
    // Width 0 also stands for a canvas or font that is not set.
    if (!ctx.canvas || !ctx.font || !text) return 0;
    DGSTextRect rect{};
    DGSGetTextRectCtx(&ctx, &rect, text);
    return static_cast<s32>(rect.width);
}

}  // namespace btl
