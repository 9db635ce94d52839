/*
 * Keeps a shown copy of the name that the platform's text input replaces, and writes it to the
 * caller's buffer only when OK accepts it. The pad is ignored while the text input is open. After
 * one successful store update does nothing more, so an editor serves a single name.
 */
#include "user/scribwell/name_entry_editor.h"

#include <cstring>

#include "platform/frame/text_input.h"
#include "platform/text/str16.h"
#include "platform/text/utf.h"
#include "system/dgs/fade/dgs_fade.h"
#include "user/menu/menu_sound.h"

namespace scribwell {

NameEntryEditor::NameEntryEditor(u16 maximumLength, char16_t* nameBuffer) : m_maximum(maximumLength), m_name(nameBuffer)
{
    if (m_name) {
        Str16NCopy(m_shown, m_name, kShownUnits - 1);
        m_shown[kShownUnits - 1] = 0;
    }
}

bool NameEntryEditor::storeName(const char16_t* name)
{
    const u32 n = name ? Str16Len(name) : 0;
    if (n < 1 || n > m_maximum) {
        menuPlaySE(0, 0);
        return false;
    }
    // The whole buffer is wiped before the copy, so name must not point into it.
    std::memset(m_name, 0, (m_maximum + 1u) * sizeof(char16_t));
    // "%" opens a message tag wherever the name is shown later.
    for (u32 i = 0; i < n; ++i) m_name[i] = name[i] == u'%' ? kFullWidthPercent : name[i];
    m_name[n] = 0;
    m_stored = 1;
    DGSFadeOut(true, true, false);
    menuPlaySE(0, 1);
    return true;
}

void NameEntryEditor::setShownFromUtf8(const char* text)
{
    std::memset(m_shown, 0, sizeof m_shown);
    if (!text) return;
    const u32 units = Utf8ToUtf16(m_shown, kShownUnits - 1, reinterpret_cast<const u8*>(text),
                                  static_cast<u32>(std::strlen(text)));
    m_shown[units < kShownUnits ? units : kShownUnits - 1] = 0;
}

bool NameEntryEditor::update(u16 trigger)
{
    if (m_stored) return false;
    if (!OS_IsTextInputActive()) {
        if (trigger & (kPadUp | kPadDown)) m_cursor = m_cursor == kFieldWidget ? kOkWidget : kFieldWidget;
        if (trigger & kPadDecide) {
            if (m_cursor == kFieldWidget) {
                // A UTF-16 unit needs at most three UTF-8 bytes, so 13 * 4 + 1 = 53 bytes hold any
                // shown name with its terminator.
                u8 utf8[kShownUnits * 4 + 1] = {};
                Utf16ToUtf8(utf8, sizeof utf8 - 1, m_shown, Str16Len(m_shown));
                OS_ToggleTextInput(reinterpret_cast<const char*>(utf8));
            } else if (storeName(m_shown)) {
                return true;
            }
        }
    }
    if (const char* text = OS_GetTextInput()) setShownFromUtf8(text);
    return false;
}

}  // namespace scribwell
