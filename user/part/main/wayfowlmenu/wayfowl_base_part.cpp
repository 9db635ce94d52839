/*
 * Sets up, steps and tears down what the side screens share. A derived part calls doInitialize
 * first, then allocates its page and passes it to createHost. Each update steps the layout, the
 * host with its page, and the sprites, and marks the part finished once the host says the page was
 * left. doUninitialize removes the host before the resources it was set up on, and the page itself
 * remains the derived part's to delete.
 */
#include "user/framework/front/front_display.h"
#include "user/part/main/wayfowlmenu/wayfowl_base_part.h"

#include <new>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/vram/ds_vram.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/layout/layout.h"
#include "user/menu/menu_resources.h"

namespace part {

namespace {

constexpr const char* kSrc = "user/part/main/wayfowlmenu/wayfowl_base_part";
constexpr u32 kTextCanvas = 1;  // the touch screen, where the pages' lists are
constexpr u32 kTextFont = 1;
constexpr u32 kTextColour = 1;
constexpr u32 kTextOrigin = 9;

}  // namespace

bool wfBothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }
bool wfBothFadedIn() { return dgs::FadeRecord(0).isFadedIn() && dgs::FadeRecord(1).isFadedIn(); }

void wfSetupTextContext()
{
    // The canvases have to be created before their pointers are read from the set-up below.
    msgCreateCanvases();
    MsgSetup& s = msgSetup();
    DGSTextContext ctx{};
    ctx.colour = kTextColour;
    ctx.origin = kTextOrigin;
    ctx.font = s.fonts[kTextFont];
    ctx.canvas = s.canvases[kTextCanvas];
    // Without fonts (a tree with no message set-up) the engine's defaults stay.
    DGSSetTextContext(ctx.font && ctx.canvas ? &ctx : nullptr);
}

WayfowlBasePart::~WayfowlBasePart() = default;

void WayfowlBasePart::setupDisplay()
{
    // Texture memory is not managed here: only the sizes are kept.
    SetupSceneDisplay({kTexVramSize, kTex4x4Size, kVramKeys, kPlttVramSize, kMainPlanesAtStart, kSubPlanesAtStart});
}

void WayfowlBasePart::doInitialize()
{
    // This is a virtual call, so a derived part can replace the display set-up and keep the rest
    // of the sequence.
    setupDisplay();
    sys2d::Manager::instance().initialize(false);
    wfSetupTextContext();
    if (egs::LocalizerRef* ref = egsGetLocalizer(); ref && ref->localizer) ref->localizer->selectRomRoot();
    menuOpenResources(menuGetResources());
    layout::Layout::instance().init();
    // On the DS a lower priority number lies in front. Of the planes made visible here, the main
    // screen has BG3 over BG2, and the sub screen has BG3, then BG0, then BG2.
    Main2dSetBg0Priority(3);
    Main2dSetBg1Priority(2);
    Main2dSetBg2Priority(1);
    Main2dSetBg3Priority(0);
    GX_SetMainVisiblePlanes(kMainPlanes);
    Sub2dSetBg0Priority(1);
    Sub2dSetBg1Priority(2);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(0);
    GX_SetSubVisiblePlanes(kSubPlanes);
    Gx2dResetBgOffsets();
}

void WayfowlBasePart::createHost(menu::WayfowlMenuSubState* page)
{
    // The host is deleted in doUninitialize, but the page is not: the caller keeps ownership and
    // must keep it alive until the host is gone.
    m_host = new (std::nothrow) menu::WayfowlMenuHost();
    if (!m_host) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Can't Allocate.\n");
    m_host->start(page);
}

void WayfowlBasePart::update()
{
    layout::Layout::instance().update();
    frameHook();
    // Without a host the part still updates its layout and sprites, but nothing here finishes it.
    // The host steps before the sprites, so the page's work for the frame comes ahead of their
    // update and draw.
    if (m_host) {
        m_host->frameStep();
        if (m_host->left) setFinished(true);
    }
    sys2d::Manager& sprites = sys2d::Manager::instance();
    sprites.setup2dCamera();
    sprites.update();
    sprites.draw(0);
}

void WayfowlBasePart::draw() { sys2d::Manager::instance().preDraw(); }

u32 WayfowlBasePart::receiveMessage(u32 message, uintptr_t value, uintptr_t value2)
{
    // The handler's result is dropped and the sender gets 0, whatever an override of onMessage
    // returns.
    onMessage(message, value, value2);
    return 0;
}

u32 WayfowlBasePart::onMessage(u32, uintptr_t, uintptr_t) { return 0; }

void WayfowlBasePart::doUninitialize()
{
    // The host ends while the layout, menu resources and canvases still exist, since its page may
    // use them up to that point. The null check covers a part that never called createHost.
    if (m_host) {
        m_host->end();
        delete m_host;
        m_host = nullptr;
    }
    layout::Layout& layout = layout::Layout::instance();
    layout.close();
    layout.unloadAllDocuments();
    layout.terminate();
    menuReleaseResources(menuGetResources());
    msgReleaseCanvases();
    // The text context was given one of the canvases released just above, so it is reset as well.
    DGSSetTextContext(nullptr);
    sys2d::Manager::instance().terminate();
    CVram::instance().releaseTexVramMng();
    CVram::instance().releasePlttVramMng();
    Gx2dResetBgOffsets();
}

}  // namespace part
