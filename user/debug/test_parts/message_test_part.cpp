/*
 * Connects debug::MessageBrowser, which decides what is selected, to the message system that draws
 * it. The browser calls back into loadFile whenever it changes files; that frees the old file and
 * its message, loads the new one and returns its numbers. show() then builds a message from m_file
 * for the browser's current number. update() compares the selection before and after the pad is
 * read to decide when show() must run again. Teardown goes from the message and its file to the
 * canvas, the window and the archives.
 */
#include "user/debug/test_parts/message_test_part.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/demolib/demo_print.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/message/dgs_message.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/menu/menu_resources.h"
#include "user/menu/window_system.h"

namespace part {

namespace {
constexpr u32 kCanvasScreen = 0, kCanvasBg = 3, kCanvasWidth = 60, kCanvasHeight = 40;
constexpr u32 kFadeFrames = 15;
constexpr PlaneMask kAllBackgrounds = GX_PLANEMASK_BG0 | GX_PLANEMASK_BG1 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3;
constexpr u8 kAllAtOnce = 255;

bool fileExists(const char* name) { return ds::g_File.getFileSize(name) != 0; }

bool endsWithLz(const std::string& name) { return name.size() >= 3 && name.compare(name.size() - 3, 3, ".lz") == 0; }

std::vector<std::string> entryNames(const ds::fs::CMassFile& mass)
{
    std::vector<std::string> names;
    // An archive that did not open adds no rows, so the browser still works with the other files.
    if (!mass.isOpen()) return names;
    for (u32 i = 0; i < mass.getEntryCount(); ++i) {
        ds::fs::MassEntry e;
        mass.getEntry(static_cast<int>(i), &e);
        // strnlen stops at the field's size, so a name that fills it without a terminator is still
        // read correctly.
        names.emplace_back(e.name, strnlen(e.name, sizeof e.name));
    }
    return names;
}
}  // namespace

MessageTestPart& MessageTestPart::instance()
{
    static MessageTestPart part;
    return part;
}

void MessageTestPart::doInitialize()
{
    GX_SetMainVisiblePlanes(kAllBackgrounds);
    GX_SetSubVisiblePlanes(kAllBackgrounds);
    if (fileExists(kEventArchive)) m_events.open(kEventArchive);
    if (fileExists(kSpeculationArchive)) m_speculation.open(kSpeculationArchive);
    // Fonts live for the program (the text layer never frees them): made on the first visit.
    if (!m_font16) m_font16 = DGSFontCreate(16);
    if (!m_font12) m_font12 = DGSFontCreate(12);
    m_canvas = DGSCanvasCreate(kCanvasScreen, kCanvasBg, 0, 0, kCanvasWidth, kCanvasHeight);
    if (fileExists(kMenuMessages)) m_menu = DGSMsdLoad(kMenuMessages);
    // Made after both archives were opened, because their entry names become table rows here. The
    // loader captures this, which stays valid as the part is a static object.
    m_browser = std::make_unique<debug::MessageBrowser>(
        debug::buildMessageFileTable(entryNames(m_speculation), entryNames(m_events)),
        [this](const debug::MessageFileRef& f) { return loadFile(f); });
    // Must come before start(), which reaches loadFile and there shows or hides the frame built
    // here.
    openWindow();
    m_browser->start();
    show();
    demoPrintInit();
    dgs::FadeRecord(0).fadeIn(kFadeFrames);
    dgs::FadeRecord(1).fadeIn(kFadeFrames);
}

void MessageTestPart::openWindow()
{
    // Done even when the menu archive is missing, since draw() and closeWindow() use the sprite
    // manager either way.
    sys2d::Manager::instance().initialize(false);
    if (!fileExists(kMenuArchive)) return;
    m_menuArchive.open(kMenuArchive);
    const u32 colour = menuWindowColour();
    bwSystemInitialize(0, static_cast<u8>(colour), &m_menuArchive);
    m_windowSystem = true;
    m_window.buildTopLeft(0, {kWindowLeft, kWindowTop}, {kWindowWidth, kWindowHeight}, 0);
    // The bitmap's entry is 4 plus the colour: colour 2 uses entry 6 and needs at least 7 entries.
    // A smaller archive leaves the window without its decoration.
    if (m_menuArchive.getEntryCount() > kDecorationBitmap + colour) {
        const sys2d::SpriteMassDesc desc{&m_menuArchive, kDecorationCells, sys2d::kNoEntry, kDecorationBitmap + colour,
                                         sys2d::kNoEntry, 0, 0, 0};
        m_decoration.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
        m_decoration.setPriority(kDecorationPriority);
        m_decoration.position[0] = kDecorationX * kFixedOne;
        m_decoration.position[1] = kDecorationY * kFixedOne;
        sys2d::Manager::instance().addSprite(&m_decoration);
    }
}

void MessageTestPart::closeWindow()
{
    sys2d::Manager& sprites = sys2d::Manager::instance();
    // The sprite leaves the manager's list before its data is released, so the manager never holds
    // a released sprite.
    sprites.removeSprite(&m_decoration);
    m_decoration.release();
    sprites.clearSprites();
    sprites.terminate();
    m_window.release();
    // openWindow returns early without a menu archive, so the window system is ended only if it
    // was started.
    if (m_windowSystem) bwSystemTerminate();
    m_windowSystem = false;
    // Closed last, after the window and the sprite that were set up from it are gone.
    if (m_menuArchive.isOpen()) {
        m_menuArchive.unloadAll();
        m_menuArchive.close();
    }
}

void MessageTestPart::showFrame(bool on)
{
    m_window.setShown(on);
    if (on)
        m_decoration.flags &= ~static_cast<u32>(sys2d::SPRITE_HIDDEN);
    else
        m_decoration.flags |= sys2d::SPRITE_HIDDEN;
}

bool MessageTestPart::decorationShown()
{
    // showFrame changes the hidden flag even when no sprite was loaded, so the flag alone does not
    // prove that anything is visible.
    return m_decoration.isLoaded() && (m_decoration.flags & sys2d::SPRITE_HIDDEN) == 0;
}

// The message was set up from m_file, so it goes first. Both pointers are cleared, which makes a
// second call harmless.
void MessageTestPart::releaseFile()
{
    if (m_message) m_message->dgsmRelease();  // clears its area and deletes it
    m_message = nullptr;
    if (m_file) DGSMsdRelease(m_file);
    m_file = nullptr;
}

// Drops the old file before loading the next, so one browsed file is held at a time. A missing
// file or entry leaves m_file null and returns no numbers, and the browser passes over such a file
// when it steps through messages.
std::vector<u32> MessageTestPart::loadFile(const debug::MessageFileRef& f)
{
    releaseFile();
    m_fileKind = f.kind;
    showFrame(f.kind != debug::MessageFileRef::kSpeculationArchive);
    if (f.kind == debug::MessageFileRef::kLoose) {
        if (fileExists(f.name.c_str())) m_file = DGSMsdLoad(f.name.c_str());
    } else {
        ds::fs::CMassFile& mass = f.kind == debug::MessageFileRef::kEventArchive ? m_events : m_speculation;
        const int index = mass.isOpen() ? mass.getIndex(f.name.c_str()) : -1;
        if (index >= 0) {
            m_file = DGSMsdLoadFromMass(static_cast<u32>(index), &mass,
                                        f.kind == debug::MessageFileRef::kEventArchive && endsWithLz(f.name));
        }
    }
    std::vector<u32> ids;
    if (m_file) {
        for (u32 i = 0; i < m_file->count; ++i) ids.push_back(m_file->elements()[i].number);
    }
    return ids;
}

// Replaces the message on screen. Without a file, or with an index outside it or the hidden
// number, the old message is removed and none takes its place.
void MessageTestPart::show()
{
    if (m_message) m_message->dgsmRelease();
    m_message = nullptr;
    if (!m_file || !m_browser->isShown()) return;
    const bool small = m_fileKind == debug::MessageFileRef::kSpeculationArchive;
    m_message = new dgs::DGSMessage(m_canvas, small ? m_font12 : m_font16);
    m_message->dgsmSetMessage(m_browser->currentId(), m_file);
    if (small) {
        m_message->dgsmSetPosition(16, 68);
        m_message->dgsmSetLineSpace(6);
    } else {
        m_message->dgsmSetPosition(12, 40);
        m_message->dgsmSetLineSpace(4);
        m_message->dgsmSetShadowOffset(1, 1);
    }
    m_message->dgsmSetCharsPerStep(kAllAtOnce);
    m_message->dgsmSetStepInterval(0);
}

s32 MessageTestPart::shownNumber() const { return m_message ? m_message->dgsmGetMessageNo() : -1; }

void MessageTestPart::update()
{
    if (!m_browser) return;
    const ds::CPad& pad = ds::CPad::instance();
    // Taken before the browser runs, because it may load other files and change all three values.
    const s32 file = m_browser->fileIndex(), message = m_browser->messageIndex();
    const u32 before = m_browser->currentId();
    m_browser->update(pad.getTrigger(), pad.getRepeat());
    // The last test covers a reload that ends where it began: a step past the table's end that is
    // undone, or a search that finds the message already selected. Index and number are then
    // unchanged, but loadFile has released the message, so it has to be built again.
    if (m_browser->fileIndex() != file || m_browser->messageIndex() != message || m_browser->currentId() != before ||
        (m_browser->mode() == debug::MessageBrowser::kModeMessage && !m_message && m_browser->isShown())) {
        show();
    }
    demoPrintInit();
    demoPrintf(0, 1, 0, "%s", m_browser->idRow().c_str());
    // While a number is typed, the file row is not printed and this part ticks neither the
    // messages nor the fade.
    if (m_browser->mode() != debug::MessageBrowser::kModeIdEntry) {
        demoPrintf(0, 2, 0, "%s", m_browser->fileRow().c_str());
        DGSMessageTickAll();
        DGSFadeUpdate();
    }
    demoPrintFlush();
}

void MessageTestPart::draw()
{
    DGSMessageUpdateAll();
    sys2d::Manager& sprites = sys2d::Manager::instance();
    sprites.preDraw();
    sprites.draw(0);
}

void MessageTestPart::doUninitialize()
{
    // The message was created on m_canvas, so it is released before the canvas is deleted.
    releaseFile();
    if (m_menu) DGSMsdRelease(m_menu);
    m_menu = nullptr;
    // The browser's loader reads the archives, so it goes before they are closed. update() does
    // nothing while there is no browser.
    m_browser.reset();
    if (m_canvas) DGSCanvasDelete(m_canvas);
    m_canvas = nullptr;
    closeWindow();
    if (m_events.isOpen()) {
        m_events.unloadAll();
        m_events.close();
    }
    if (m_speculation.isOpen()) {
        m_speculation.unloadAll();
        m_speculation.close();
    }
}

}  // namespace part
