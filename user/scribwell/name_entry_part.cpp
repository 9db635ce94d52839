#include "user/scribwell/name_entry_part.h"

#include <cstring>

#include "platform/base/panic.h"
#include "platform/frame/text_input.h"
#include "platform/frame/view.h"
#include "platform/port/alloc.h"
#include "platform/text/str16.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/backup/param/game_parameter.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_system.h"
#include "user/part/main/front_display.h"
#include "user/part/part_api.h"
#include "user/scribwell/name_entry_request.h"

namespace part {

namespace {
constexpr const char* kSrc = "user/part/main/name_entry_part";
constexpr u32 kCursorCells = 18, kCursorAnim = 16, kCursorBitmap = 17;
constexpr u32 kSettingsByte = 1;
}  // namespace

NameEntryPart& NameEntryPart::instance()
{
    static NameEntryPart part;
    return part;
}

u8 NameEntryPart::viewOfMode(s32 mode)
{
    switch (mode) {
    case kNameEntryModeCreature: return 1;
    case kNameEntryModePlayer:
    case kNameEntryModeSpecial: return 2;
    default: return 0;
    }
}

void NameEntryPart::clearRequest()
{
    m_destination = nullptr;
    m_length = 0;
    m_mode = 0;
}

u32 NameEntryPart::receiveMessage(u32 message, uintptr_t p1, uintptr_t)
{
    switch (message) {
    case kNameEntryBufferLength: m_length = static_cast<u8>(p1); break;
    case kNameEntryDestination:
        m_destination = reinterpret_cast<char16_t*>(p1);
        if (!m_destination) ORV_PANIC(kSrc, "Pointer must not be NULL (nameDst_)");
        break;
    case kNameEntryMode: m_mode = static_cast<s32>(static_cast<u32>(p1)); break;
    default: break;
    }
    return 0;
}

void NameEntryPart::doInitialize()
{
    if (m_length < 1) ORV_PANIC(kSrc, "\nMiss! You don't Send Message. CODE [ NSMC_NAME_BUFF_LEN ].\n");
    if (!m_destination) ORV_PANIC(kSrc, "\nMiss! You don't Send Message. CODE [ NSMC_NAME_DST ].\n");
    const u32 units = static_cast<u32>(m_length) + 1;
    m_working = static_cast<char16_t*>(OS_Alloc(units * sizeof(char16_t)));
    if (!m_working) ORV_PANIC(kSrc, "\nMiss! Can't Allocate.\n");
    std::memset(m_working, 0, units * sizeof(char16_t));
    // The destination may hold more than the length allows (or no terminator at all): only
    // what fits is taken, and the copy is always terminated.
    Str16NCopy(m_working, m_destination, static_cast<u32>(m_length));
    m_working[m_length] = 0;
    m_view = viewOfMode(m_mode);
    m_editor = new scribwell::NameEntryEditor(static_cast<u16>(m_length), m_working);
    if (!m_editor) ORV_PANIC(kSrc, "\nMiss! Can't Allocate.\n");
    m_done = 0;
    startScreen();
}

void NameEntryPart::startScreen()
{
    sys2d::Manager::instance().initialize(false);
    if (part::FrontFileExists(kMenuCommon)) m_menu.open(kMenuCommon);
    if (m_menu.isOpen()) {
        bwSystemInitialize(0, gpGetGameParameter()->getSetting(kSettingsByte) & 7, &m_menu);
        m_windowSystem = true;
    }
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    widgets.initialize();
    DGSFadeIn(true, true);
    widgets.createWidget(kPanelWidget, 16, 16, 448, 104, 0, -1, 3);
    widgets.createWidget(scribwell::NameEntryEditor::kFieldWidget, 180, 28, 120, 26, 0, -1, 0x900);
    widgets.createWidget(scribwell::NameEntryEditor::kOkWidget, 180, 132, 120, 26, 0, static_cast<s32>(kOkLabel), 1);
    if (m_menu.isOpen() && m_menu.getEntryCount() > kCursorCells) {
        const sys2d::SpriteMassDesc desc{&m_menu, kCursorCells, kCursorAnim, kCursorBitmap, sys2d::kNoEntry, 0, 0, 0};
        m_cursor.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
        widgets.setTemplates(&m_cursor, nullptr);
    }
    widgets.setCursor(1, scribwell::NameEntryEditor::kFieldWidget, 0, 0);
    OS_SetReturnKeyForced(true);
}

void NameEntryPart::update()
{
    if (m_done) {
        gmRequestPart(gmGetPreviousPartId());
        setFinished(true);
        return;
    }
    sys2d::Manager& sprites = sys2d::Manager::instance();
    sprites.setup2dCamera();
    const s32 before = m_editor->cursor();
    const bool stored = m_editor->update(ds::CPad::instance().getTrigger());
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    if (m_editor->cursor() != before) widgets.setCursor(1, static_cast<u32>(m_editor->cursor()), 0, 0);
    widgets.update();
    sprites.update();
    if (stored) {
        m_done = 1;
        DGSFadeOut(true, true, false);
    }
}

void NameEntryPart::draw()
{
    CTouchWidgetMng::instance().draw();
    sys2d::Manager::instance().draw(0);
}

void NameEntryPart::endScreen()
{
    OS_SetReturnKeyForced(false);
    CTouchWidgetMng::instance().terminate();
    if (m_windowSystem) bwSystemTerminate();
    m_windowSystem = false;
    m_cursor.release();
    if (m_menu.isOpen()) m_menu.close();
    sys2d::Manager::instance().terminate();
}

void NameEntryPart::doUninitialize()
{
    // Stored or not: a soft reset writes the old name back.
    if (m_destination && m_working) Str16Copy(m_destination, m_working);
    endScreen();
    if (OS_IsTextInputActive()) OS_ToggleTextInput(nullptr);
    delete m_editor;
    m_editor = nullptr;
    OS_Free(m_working);
    m_working = nullptr;
    clearRequest();
}

}  // namespace part
