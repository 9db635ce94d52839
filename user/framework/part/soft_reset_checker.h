// The soft-reset chord L+R+START+SELECT: fires once on the frame the chord becomes complete.
#pragma once

#include "platform/base/types.h"

namespace sys {

class SoftResetChecker {
public:
    static constexpr u16 kChord = 0x030C;  // L 0x0200, R 0x0100, START 0x0008, SELECT 0x0004

    // Unless disabled or latched: reads the held buttons; a chord that is newly complete
    // sets requested and latched.
    void check();
    // The same with a given held-button word (check reads the pad's).
    void checkHold(u16 held);
    // Requested, latched and disabled back to 0 (the previous chord state stays).
    void clear();

    bool requested() const { return m_requested != 0; }
    bool latched() const { return m_latched != 0; }
    bool disabled() const { return m_disabled != 0; }
    void setDisabled(bool on) { m_disabled = on ? 1 : 0; }

private:
    u8 m_requested = 0;
    u8 m_previousChord = 0;
    u8 m_latched = 0;
    u8 m_disabled = 0;
};

}  // namespace sys
