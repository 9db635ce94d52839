// A settings page of the debug lobby: a debug menu page that also knows whether it was
// decided on (decide pressed on one of its lines), writes its settings where the started part
// reads them (apply), may choose the part to start and may hold the lobby back (isReady).
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_pad.h"
#include "system/debug/dg_sub_menu.h"

namespace kgs::dg {

class DGLobbyChildMenu : public debug::IDGSubMenu {
public:
    // Remembers whether decide was pressed this frame, then the page's own line input.
    void input(s32 line, debug::IDGPad* pad) final
    {
        m_decided = pad->isDecide(debug::IDGPad::kTrigger) ? 1 : 0;
        onPageLine(line, pad);
    }
    virtual void apply() {}
    // -1: the lobby entry's part.
    virtual s32 getPartId() const { return -1; }
    virtual bool isDecided() const { return m_decided != 0; }
    virtual bool isReady() const { return true; }

protected:
    virtual void onPageLine(s32 line, debug::IDGPad* pad)
    {
        (void)line;
        (void)pad;
    }
    void clearDecided() { m_decided = 0; }

private:
    u8 m_decided = 0;
};

}  // namespace kgs::dg
