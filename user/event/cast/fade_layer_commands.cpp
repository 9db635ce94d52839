/*
 * Runs the script commands for screen fades, colour planes, blending, background layers and event
 * sprites. fadeIn and fadeOut first offer the fade to cutsceneFade and drive the per-screen fade
 * records only if it declines; fadeEndWait then watches those records. Effects that last several
 * frames are started and left to run, so their handlers return at once. Sprite commands work on
 * numbered slots of the event node's "wsces" child, and a slot is meant to be booted before it is
 * shown, moved or faded.
 */
#include "user/event/cast/fade_layer_commands.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/script/script_machine.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/event/cast/field_nodes.h"
#include "user/world/misc/world_bg_control.h"
#include "user/world/state/user/flow/common_states.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/task/user/chr/character_tasks.h"

namespace evt {
namespace {

constexpr const char* kSrc = "user/event/cast/morvo_commands";
constexpr u32 kColourPlaneCount = 2;
constexpr u32 kRampCount = 4;
constexpr u32 kBgCount = 4;
// The six low bits, used to turn one plane's bit into the mask of all the others.
constexpr u32 kAllBgPlanes = 63;
// Script bytes are unsigned, so brightness is sent with 16 added: byte 0 means -16, 16 means 0 and
// 32 means 16.
constexpr s32 kBrightnessBias = 16;
constexpr u32 kVisibleMainBgFirst = 1, kVisibleMainBgLast = 3;
constexpr u32 kVisibleMainSprites = 5, kVisibleSubSprites = 6;
constexpr u32 kSpriteLoadedFlag = 0x002;
constexpr s32 kPointShift = 12;

// In a running cut-scene the fades do nothing while it is skipping, and run on the
// manager's colour mask when the request asks for it (the main screen's brightness goes to
// normal at once). True when the cut-scene took the fade.
bool cutsceneFade(u16 frames, bool out, u16 white)
{
    ContEventRequest& r = ContEventRequest::instance();
    if (!r.isContEventActive()) return false;
    ContEventManager& m = *r.manager;
    // Returning true makes the caller drop the fade, so a skipped cut-scene starts no new one.
    if (m.skipRun != 0 || m.skipState == ContEventManager::kSkipping) return true;
    if (!r.conteFade) return false;
    dgs::FadeRecord(0).fadeIn(0);
    // The mask lies over the picture, so the names run opposite to the command's: fading the
    // screen out means fading the mask in.
    if (out) m.startMaskFadeIn(frames, white != 0 ? 1 : 0);
    else m.startMaskFadeOut(frames);
    return true;
}

void fadeIn(VMContext& c)
{
    const u32 screen = c.readU32();
    const u16 frames = c.readU16();
    c.readU16();
    // The fault test comes first, so cutsceneFade never acts on operands from a failed read. The
    // white argument is 0 because it is used only when fading out.
    if (c.faulted() || cutsceneFade(frames, false, 0)) return;
    if (screen == kFadeMain || screen == kFadeBoth) dgs::FadeRecord(0).fadeIn(frames);
    if (screen == kFadeSub || screen == kFadeBoth) dgs::FadeRecord(1).fadeIn(frames);
}

void fadeOut(VMContext& c)
{
    const u32 screen = c.readU32();
    const u16 frames = c.readU16();
    const u16 white = c.readU16();
    if (c.faulted() || cutsceneFade(frames, true, white)) return;
    if (screen == kFadeMain || screen == kFadeBoth) dgs::FadeRecord(0).fadeOut(frames, white != 0);
    if (screen == kFadeSub || screen == kFadeBoth) dgs::FadeRecord(1).fadeOut(frames, white != 0);
}

// Waits for brightness 0; both screens are waited for main first, then sub.
void fadeEndWait(VMContext& c)
{
    const u32 screen = c.readU32();
    if (c.faulted()) return;
    // A screen value that matches none of the three leaves this false, so the script carries on
    // instead of waiting for good.
    bool waiting = false;
    if (screen == kFadeMain) waiting = dgs::FadeRecord(0).current != 0;
    else if (screen == kFadeSub) waiting = dgs::FadeRecord(1).current != 0;
    else if (screen == kFadeBoth) waiting = dgs::FadeRecord(0).current != 0 || dgs::FadeRecord(1).current != 0;
    if (waiting) c.yield();
}

// Callers must test for null: an index of 2 or more is reported and the command is then dropped.
dgs::ScreenColorPlane* colourPlane(u32 plane)
{
    if (plane >= kColourPlaneCount) {
        std::printf("colour plane %u refused (0-1)\n", plane);
        return nullptr;
    }
    return &dgs::ColorPlane(plane);
}

// Red, green and blue are packed five bits apiece from the low end: 1, 2 and 3 give 1 + 64 + 3072
// = 3137. A red of 33 keeps 1 in its own field and sets the lowest bit of green.
void displayMaskOn(VMContext& c)
{
    const u32 plane = c.readU32();
    const u16 frames = c.readU16();
    const u16 r = c.readU16();
    const u16 g = c.readU16();
    const u16 b = c.readU16();
    const u16 alpha = c.readU16();
    if (c.faulted()) return;
    dgs::ScreenColorPlane* p = colourPlane(plane);
    if (p == nullptr) return;
    // The components are not masked: a large one spills into the next, as scripts expect.
    p->fadeColor(frames, static_cast<u16>(r | (g << 5) | (b << 10)));
    p->fadeAlpha(frames, alpha);
    p->setEnable(true);
}

void displayMaskOff(VMContext& c)
{
    const u32 plane = c.readU32();
    const u16 frames = c.readU16();
    if (c.faulted()) return;
    // The plane is not disabled here; its alpha fades to 0, and displayMaskOn can raise it again.
    if (dgs::ScreenColorPlane* p = colourPlane(plane)) p->fadeAlpha(frames, 0);
}

void customFadeSetting(VMContext& c)
{
    const u16 frames = c.readU16();
    const u16 white = c.readU16();
    if (!c.faulted()) world::wsSetCommonFadeOutParam(1, frames, white);
}

void setBlendAlpha(VMContext& c)
{
    const u32 first = c.readU32();
    const u32 second = c.readU32();
    const u32 ev1 = c.readU32();
    const u32 ev2 = c.readU32();
    if (!c.faulted())
        Main2dSetBlendAlpha(static_cast<PlaneMask>(first), static_cast<PlaneMask>(second), static_cast<s32>(ev1),
                            static_cast<s32>(ev2));
}

// Planes 1-3 are taken as bit masks of the main screen's backgrounds, so plane 2 is BG1.
void setVisiblePlane(VMContext& c)
{
    const u32 plane = c.readU32();
    const u32 on = c.readU32();
    if (c.faulted()) return;
    u32 mask = 0;
    bool main = true;
    // Plane 3 is bits 0 and 1, so it switches BG0 and BG1 together. Plane 0, 4 and anything above
    // 6 return without a change.
    if (plane >= kVisibleMainBgFirst && plane <= kVisibleMainBgLast) mask = plane;
    else if (plane == kVisibleMainSprites) mask = GX_PLANEMASK_OBJ;
    else if (plane == kVisibleSubSprites) {
        mask = GX_PLANEMASK_OBJ;
        main = false;
    } else {
        return;
    }
    // The current planes are read back first so that the others keep their state. Only 1 shows a
    // plane and any other value hides it: with 0x13 visible, hiding plane 2 leaves 0x11.
    const u32 now = main ? GX_GetMainVisiblePlanes() : GX_GetSubVisiblePlanes();
    const auto planes = static_cast<PlaneMask>(on == 1 ? (now | mask) : (now & ~mask));
    if (main) GX_SetMainVisiblePlanes(planes);
    else GX_SetSubVisiblePlanes(planes);
}

void startBGAlphaFade(VMContext& c)
{
    u32 values[6];
    for (u32& v : values) v = c.readU32();
    if (c.faulted()) return;
    // No pointer is kept, so the commands here cannot reach the fade once it has been created.
    auto* t = new world::WTBGAlphaFader(static_cast<s32>(values[0]), static_cast<s32>(values[1]),
                                        static_cast<s32>(values[2]), static_cast<s32>(values[3]),
                                        static_cast<s32>(values[4]), static_cast<s32>(values[5]));
    if (t == nullptr) ORV_PANIC(kSrc, "Failed assertion NULL != t");
}

// Ramps 0 and 2 are the main screen's, 1 and 3 the sub screen's; the field's background
// control runs one fader per screen.
void startRamp(u32 ramp, s32 kind, u32 first, u32 second, s32 start, s32 end, u16 frames)
{
    if (ramp >= kRampCount) {
        std::printf("background ramp %u refused (0-3)\n", ramp);
        return;
    }
    // The low bit of the ramp picks the fader, so ramps 0 and 2 drive the same one, as do 1 and 3.
    // The levels are narrowed to signed bytes, which the negative brightness values need; a raw
    // alpha level of 200 would arrive as -56.
    world::WorldBgControl::instance().startFader(ramp & 1, kind, first, second, static_cast<s8>(start),
                                                 static_cast<s8>(end), frames);
}

void setAutoAlphaMessage(VMContext& c)
{
    const u8 ramp = c.readU8();
    const u8 bg = c.readU8();
    const u16 frames = c.readU16();
    const u8 start = c.readU8();
    const u8 end = c.readU8();
    if (c.faulted()) return;
    // Here bg is an index: 2 gives a first mask of 4 and a second of 59, every plane but that one.
    // An index of 4 or more gives 0 and 63, so no plane is the first target.
    const u32 first = bg < kBgCount ? 1u << bg : 0u;
    startRamp(ramp, world::WorldBgControl::kAlphaBlend, first, ~first & kAllBgPlanes, start, end, frames);
}

void setAutoBrightnessWorldBG(VMContext& c)
{
    const u8 ramp = c.readU8();
    const u8 planes = c.readU8();
    const u16 frames = c.readU16();
    const u8 start = c.readU8();
    const u8 end = c.readU8();
    if (c.faulted()) return;
    // Unlike the alpha command, this one takes planes as a ready-made mask, and there is no second
    // target. Start 0 and end 16 ramp from -16 up to 0.
    startRamp(ramp, world::WorldBgControl::kBrightnessBlend, planes, 0, start - kBrightnessBias, end - kBrightnessBias,
              frames);
}

void loadBGScreen(VMContext& c)
{
    const u32 bg = c.readU32();
    const u32 charOffset = c.readU32();
    const u32 screenOffset = c.readU32();
    const char* nscr = c.readString();
    const char* ncgr = c.readString();
    const char* nclr = c.readString();
    if (c.faulted()) return;
    // The node is found by name alone and cast unchecked, so "wscbg" must always name a WSCBg.
    auto* node = static_cast<world::WSCBg*>(morvoEventNode().wscFindNode("wscbg"));
    if (node == nullptr) ORV_PANIC(kSrc, "Failed assertion NULL != wscbg");
    // Checked before the index is used, as it selects an element of the node's screen array.
    if (bg >= world::WSCBg::kScreenCount) ORV_PANIC(kSrc, "Failed assertion NULL != bg");
    sys2d::BgScreen& screen = node->screens[bg];
    // An empty name leaves that file out.
    auto named = [](const char* s) { return s[0] != '\0' ? s : nullptr; };
    // Loading comes before setup, and the screen is made visible last, so it is not shown before
    // its offsets are in place.
    screen.loadFiles(named(nscr), named(ncgr), named(nclr));
    screen.setup(bg, charOffset, screenOffset, false);
    screen.setVisible(true);
}

// The node is looked up again on each call and its absence is fatal, so callers use the reference
// without a test.
sys2d::Sprite3d& eventSprite(u32 index)
{
    auto* node = static_cast<world::WSCEventSprite*>(morvoEventNode().wscFindNode("wsces"));
    if (node == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (wsces)");
    return *node->wscGetSprite(index);  // 8 or more is fatal
}

// A name that does not fit its buffer is refused (the sprite is not booted) rather than cut
// to a different file.
bool localise(const char* name, char (&out)[kSpritePathBytes])
{
    // The terminator and 8 spare bytes are counted in, so the longest name accepted is 9
    // characters shorter than the buffer.
    if (std::strlen(name) + 1 + 8 > kSpritePathBytes) return false;  // "rom:" and a little slack
    egsGetLocalizer()->localizer->aliasing_middle_event_2d_path(name, out, sizeof out);
    return true;
}

void bootSprite(VMContext& c)
{
    const u16 index = c.readU16();
    const char* cell = c.readString();
    const char* character = c.readString();
    const char* palette = c.readString();
    const char* animation = c.readString();
    // This one cell name makes the command do nothing: its operands are consumed, but the slot is
    // not touched.
    if (c.faulted() || std::strcmp(cell, kTutorialCellFile) == 0) return;
    sys2d::Sprite3d& sprite = eventSprite(index);
    char paths[4][kSpritePathBytes] = {};
    const char* names[4] = {cell, character, palette, animation};
    // All four names are converted before anything is loaded, so one that is too long leaves the
    // sprite as it was.
    for (u32 i = 0; i < 4; ++i) {
        if (!localise(names[i], paths[i])) {
            std::fprintf(stderr, "sprite file name too long: %s\n", names[i]);
            return;
        }
    }
    // The script's order is cell, character, palette, animation, while loadFiles is given the
    // animation second, hence the indices 0, 3, 1, 2.
    sprite.loadFiles(sys2d::DS2D_OBJ_PLANE_MAIN3D, paths[0], paths[3], paths[1], paths[2]);
    sprite.releaseImage(false);  // the texture stays
    sprite.setCell(0);
    sprite.flags |= kSpriteLoadedFlag;
    sprite.setPriority(0);
    sprite.alpha = 31;
    // A booted sprite starts hidden, and the script has to show it with setSpriteVisible. It joins
    // the manager only after this, so it is not drawn half set up.
    sprite.flags |= sys2d::SPRITE_HIDDEN;
    sys2d::Manager::instance().addSprite(&sprite);
}

void deleteSprite(VMContext& c)
{
    const u16 index = c.readU16();
    if (c.faulted()) return;
    sys2d::Sprite3d& sprite = eventSprite(index);
    // Taken out of the manager before its data is released, so the manager is not left holding a
    // sprite with nothing behind it.
    sys2d::Manager::instance().removeSprite(&sprite);
    sprite.release();
}

void setSpriteVisible(VMContext& c)
{
    const u16 index = c.readU16();
    const u32 show = c.readU32();
    if (c.faulted()) return;
    sys2d::Sprite3d& sprite = eventSprite(index);
    if (show != 0) sprite.flags &= ~sys2d::SPRITE_HIDDEN;
    else sprite.flags |= sys2d::SPRITE_HIDDEN;
}

void setSpritePosition(VMContext& c)
{
    const u16 index = c.readU16();
    const u32 x = c.readU32();
    const u32 y = c.readU32();
    if (c.faulted()) return;
    sys2d::Sprite3d& sprite = eventSprite(index);
    // Shifting as unsigned keeps negative coordinates well defined: 10 becomes 40960, and -1, read
    // as 0xFFFFFFFF, becomes -4096.
    sprite.position[0] = static_cast<s32>(x << kPointShift);
    sprite.position[1] = static_cast<s32>(y << kPointShift);
}

void fadeSpriteAlpha(VMContext& c)
{
    const u16 index = c.readU16();
    const u32 a = c.readU32();
    const u32 b = c.readU32();
    const u32 d = c.readU32();
    if (c.faulted()) return;
    auto* t = new world::WTSpriteAlphaFade(&eventSprite(index), static_cast<s32>(a), static_cast<s32>(b), d);
    if (t == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (pt)");
}

}  // namespace

// The handlers have internal linkage, so scripts reach them only through these rows; a new command
// needs a row here as well as an opcode.
void registerFadeLayerCommands(CommandTable& t)
{
    t.rows[kOpFadeIn] = fadeIn;
    t.rows[kOpFadeOut] = fadeOut;
    t.rows[kOpDisplayMaskOn] = displayMaskOn;
    t.rows[kOpDisplayMaskOff] = displayMaskOff;
    t.rows[kOpFadeEndWait] = fadeEndWait;
    t.rows[kOpSetAutoAlphaMessage] = setAutoAlphaMessage;
    t.rows[kOpSetAutoBrightnessWorldBG] = setAutoBrightnessWorldBG;
    t.rows[kOpCustomFadeSetting] = customFadeSetting;
    t.rows[kOpBootSprite] = bootSprite;
    t.rows[kOpDeleteSprite] = deleteSprite;
    t.rows[kOpSetSpriteVisible] = setSpriteVisible;
    t.rows[kOpSetSpritePosition] = setSpritePosition;
    t.rows[kOpFadeSpriteAlpha] = fadeSpriteAlpha;
    t.rows[kOpLoadBGScreen] = loadBGScreen;
    t.rows[kOpSetBlendAlpha] = setBlendAlpha;
    t.rows[kOpSetVisiblePlane] = setVisiblePlane;
    t.rows[kOpStartBGAlphaFade] = startBGAlphaFade;
}

}  // namespace evt
