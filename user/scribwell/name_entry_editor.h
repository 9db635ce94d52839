// The name entry screen's rules, apart from its display: the name shown in the field, the
// cursor between the field and the OK button, opening the platform's text input, and
// storing the name into the working buffer.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/pad/ds_pad.h"

namespace scribwell {

class NameEntryEditor {
public:
    static constexpr u32 kShownUnits = 13;  // 12 characters and the terminator
    static constexpr s32 kFieldWidget = 9;
    static constexpr s32 kOkWidget = 22;
    static constexpr u16 kPadDecide = ds::kPadB;
    static constexpr u16 kPadUp = ds::kPadUp;
    static constexpr u16 kPadDown = ds::kPadDown;
    static constexpr char16_t kFullWidthPercent = 0xFF05;

    // The buffer holds maximumLength + 1 units; its name is shown first.
    NameEntryEditor(u16 maximumLength, char16_t* nameBuffer);

    // One frame of input (the pad's presses this frame). Answers true when a name was
    // stored in it.
    bool update(u16 trigger);
    // 1 <= length <= maximum: the buffer is cleared and takes the name with each "%" made
    // full width, then a terminator; the screens fade out and the decide sound plays. Else
    // the refusal sound plays and nothing changes.
    bool storeName(const char16_t* name);
    // The shown name from the platform's UTF-8 text, cut at a whole character so that a
    // terminator fits.
    void setShownFromUtf8(const char* text);

    const char16_t* shown() const { return m_shown; }
    s32 cursor() const { return m_cursor; }
    bool isStored() const { return m_stored != 0; }

private:
    u16 m_maximum;
    char16_t* m_name;
    char16_t m_shown[kShownUnits] = {};
    s32 m_cursor = kFieldWidget;
    u32 m_stored = 0;
};

}  // namespace scribwell
