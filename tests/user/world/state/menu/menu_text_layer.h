// The real text layer of the menus for page tests: the menu's fonts and canvases and a message
// file of given texts, set up for as long as the object lives.
#pragma once

#include <vector>

#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/heap/ds_heap.h"
#include "tools/msd/msd_writer.h"
#include "user/egs/message/msg_setup.h"

namespace menutest {

// The real text layer with the menu's fonts and canvases and a message file of `texts`, for as
// long as the object lives.
class MenuTextLayer {
public:
    explicit MenuTextLayer(const std::vector<msdtool::Message>& texts)
    {
        Emu2dFreeAllTextItems();
        DGSMessageInitialize();
        msgSetupClear();
        msgLoadFonts();
        msgCreateCanvases();
        const std::vector<u8> file = msdtool::WriteMsd(texts);
        msd_ = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "menu.msd");
    }
    ~MenuTextLayer()
    {
        msgReleaseCanvases();
        DGSMsdRelease(msd_);
        while (auto* font = static_cast<DGSFont*>(FndGetNextListObject(DGSFontList(), nullptr))) {
            FndRemoveListObject(DGSFontList(), font);
            ds::CHeap::free_app(font);
        }
        Emu2dFreeAllTextItems();
    }
    MenuTextLayer(const MenuTextLayer&) = delete;
    MenuTextLayer& operator=(const MenuTextLayer&) = delete;

private:
    DGSMsd* msd_ = nullptr;
};

}  // namespace menutest
