// STAND-IN for the backup check and format part (23) until it is built
// (orv_standin_backup_part): it selects its overlay slot, keeps the message state that the
// start-up and the save flow set through part messages, and logs its lifecycle. It checks
// nothing and never moves on.
#pragma once

#include "user/part/standin/trace_part.h"

namespace part {

class BackupRomFormatPart : public standin::TracePart {
public:
    static constexpr u32 kOverlaySlot = 8;

    BackupRomFormatPart() : TracePart("part::BackupRomFormatPart") {}
    static BackupRomFormatPart& instance();

    // Overlay slot 8, then the check's set-up.
    void doInitialize() override;
    // Message 1 or 2 sets the message state (answer 0); others answer 1.
    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t p2) override;

    u32 messageState() const { return m_messageState; }
    void setMessageState(u32 state) { m_messageState = state; }
    // The format sequence (none until the check starts one); cleared at registration.
    void clearFormatSequence() { m_formatSequence = nullptr; }
    const void* formatSequence() const { return m_formatSequence; }

private:
    u32 m_messageState = 0;
    const void* m_formatSequence = nullptr;
};

}  // namespace part
