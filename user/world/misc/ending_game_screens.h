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

// The player as the cut-scene part drives it: initialize, optionally a start page, update
// each frame until it answers true, end.
class EndingRun {
public:
    static constexpr const char* kMessageArchive = "./CAST_EVENT_MSD.dat";
    static constexpr const char* kMessageSet = "t24_00";

    ~EndingRun();
    // Reads and checks the page file, sets up both screens' text contexts from the current
    // one with the message set (when the archive holds it), the lower screen shows BG3 only.
    // The file system's table flag is kept: the table stays loaded here.
    void initialize(bool releaseFileTable);
    void setPage(u32 page) { player_.setPage(page); }
    bool update() { return player_.update(); }
    // The page to resume from (0 when every page played); frees the file and message sets.
    u32 end();

private:
    void releaseMessages();

    std::vector<u8> bytes_;
    EndingPageFile file_;
    DGSMsd* messages_[2] = {nullptr, nullptr};
    EndingGameScreens* screens_ = nullptr;
    EndingPlayer player_;
    bool releaseFileTable_ = false;
};

// Reads "ending_page_file.epf" whole into bytes and checks it into file. Fatal: an empty or
// missing file ("empty data"), a failed read ("can't loading file"), a page that cannot be
// played ("illegal data").
void endingLoadPageFile(std::vector<u8>* bytes, EndingPageFile* file);

}  // namespace world
