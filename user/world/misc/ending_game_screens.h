// The ending page player on the game's screens: the brightness fades of both screens, the
// lower screen's blending, and the two text contexts with their message sets. Also the
// reading of the page file from the data tree.
#pragma once

#include <vector>

#include "system/dgs/message/dgs_message_text.h"
#include "user/world/misc/ending_player.h"

namespace world {

class EndingGameScreens : public EndingScreens {
public:
    // Per screen: its text context (canvas, font, origin) and its message set.
    EndingGameScreens(const DGSTextContext contexts[2], DGSMsd* const messages[2]);
    void setBlack(u32 screen) override;
    void fadeIn(u32 screen, u32 frames) override;
    void fadeOut(u32 screen, u32 frames) override;
    void setBlend(s32 a) override;
    void resetBlend() override;
    void clearText(u32 screen) override;
    void drawText(u32 screen, u32 message, u8 colour, u32 origin, s32 x, s32 y) override;
    u32 textLength(u32 screen, u32 message) override;

private:
    DGSTextContext contexts_[2];
    DGSMsd* messages_[2];
};

// Reads "ending_page_file.epf" whole into bytes and checks it into file. Fatal: an empty or
// missing file ("empty data"), a failed read ("can't loading file"), a page that cannot be
// played ("illegal data").
void endingLoadPageFile(std::vector<u8>* bytes, EndingPageFile* file);

}  // namespace world
