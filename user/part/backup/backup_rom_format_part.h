// The backup check (part 23): the first part after start-up and after every soft reset.
// A usable backup carrying the init marker: the common block is loaded and the company logo
// (part 1) follows. No marker: the backup is formatted (a blinking text while the image, the
// slot headers and the common block are written), then the logo. Backup failures go to the
// error message part (25) with a text of the menu messages.
#pragma once

#include "platform/base/types.h"
#include "user/framework/part/game_part.h"

namespace backup {
class BROMFormatPlay;
}

namespace part {

class BackupRomFormatPart : public sys::MorvoGamePart {
public:
    static constexpr u32 kOverlaySlot = 8;
    static constexpr s32 kLogoPart = 1;
    static constexpr s32 kErrorPart = 25;
    static constexpr u32 kErrorMessageText = 0;  // part 25's message: (text, next part)
    static constexpr u32 kNoNextPart = 0xFFFF;
    // Texts of the menu messages.
    static constexpr u32 kTextBackupState2 = 50825;
    static constexpr u32 kTextBackupFailed = 50833;
    static constexpr u32 kTextFormatFailed = 50834;
    static constexpr u32 kTextCommonRecreated = 50839;

    static BackupRomFormatPart& instance();
    ~BackupRomFormatPart() override;

    // Overlay slot 8, then the decision: error texts from start-up, no device, marker
    // present, or formatting.
    void doInitialize() override;
    // Ends a format sequence and loads the common block it wrote.
    void doUninitialize() override;
    void draw() override {}
    // Steps the format sequence; finishes once decided or formatted.
    void update() override;
    // Message 1 or 2 sets the message state (answer 0); others answer 1.
    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t p2) override;

    // Loads the common block; an unreadable one reports text 50833, an invalid one is
    // re-created and saved and reported with text 50839.
    void loadCommonData();

    u32 messageState() const { return m_messageState; }
    void setMessageState(u32 state) { m_messageState = static_cast<u8>(state); }
    bool isDecided() const { return m_decided != 0; }
    // The format sequence (null when none); cleared at registration.
    void clearFormatSequence() { m_formatSequence = nullptr; }
    // The part that follows a good check: the logo (1), or the debug lobby (0) when the
    // program was started at the lobby.
    void setNextPart(s32 id) { m_nextPart = id; }
    const backup::BROMFormatPlay* formatSequence() const { return m_formatSequence; }

private:
    s32 m_nextPart = kLogoPart;
    backup::BROMFormatPlay* m_formatSequence = nullptr;
    u8 m_decided = 0;
    u8 m_messageState = 0;
    // The format ended with a backup error: its text is not replaced by the common block's.
    u8 m_formatFailed = 0;
    u32 m_freeSizeAtStart = 0;
};

}  // namespace part
