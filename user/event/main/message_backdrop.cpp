/*
 * Manages two independent pictures, the plane behind the message text and the marker sprite, with
 * flags recording what was set up so that releasing twice does no harm. Loading either one
 * releases its predecessor first. The marker is loaded hidden, appears with showMarker and then
 * blinks as stepMarker is called once per frame.
 */
#include "user/event/main/message_backdrop.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/main/message_backdrop";
constexpr s32 kMarkerPriority = 0;
constexpr u16 kMarkerSequence = 1;

// An empty file counts as missing too.
bool present(const char* name) { return ds::g_File.getFileSize(name) != 0; }
}  // namespace

MessageBackdrop::~MessageBackdrop()
{
    releaseMarker();
    m_background.release();
}

void MessageBackdrop::loadBackground()
{
    releaseBackground();
    // Both files are checked before either is loaded, so a lone screen or character file never
    // reaches the plane. The earlier background is already gone by then.
    if (!present(kBackgroundScreen) || !present(kBackgroundCharacter)) {
        std::fprintf(stderr, "message background %s missing\n", kBackgroundScreen);
        return;
    }
    m_background.screen.loadFile(kBackgroundScreen, false);
    if (!m_background.screen.tryUnpack() || m_background.screen.cellBank() == nullptr)
        ORV_PANIC(kSrc, "%s is not a screen", kBackgroundScreen);
    m_background.character.loadFile(kBackgroundCharacter, false);
    if (!m_background.character.tryUnpack()) ORV_PANIC(kSrc, "%s holds no picture", kBackgroundCharacter);
    m_background.setupDefault(kBackgroundBg, false);
    // The picture is on its plane: the file buffers are no longer needed.
    m_background.screen.release();
    m_background.character.release();
    m_backgroundLoaded = true;
}

void MessageBackdrop::releaseBackground()
{
    if (!m_backgroundLoaded) return;
    m_background.setVisible(false);
    Emu2dReleaseBgScreens(kBackgroundBg);
    m_background.release();
    m_backgroundLoaded = false;
}

void MessageBackdrop::loadMarker(ds::fs::CMassFile& menu)
{
    releaseMarker();
    const sys2d::SpriteMassDesc desc{&menu, kMarkerCells, kMarkerAnim, kMarkerBitmap, sys2d::kNoEntry, 0, 0, 0};
    m_marker.s3dLoadCb(&desc, 0);
    m_marker.releaseImage(false);  // the texture stays
    if (m_marker.animation.view()) m_marker.playAnim(kMarkerSequence);
    m_marker.setPriority(kMarkerPriority);
    // Positions are fixed point with 4096 to the pixel: x 448 is stored as 1835008.
    m_marker.position[0] = kMarkerX * 4096;
    m_marker.position[1] = kMarkerY * 4096;
    m_markerLoaded = true;
    // Hidden before the manager receives it, so the marker does not show until showMarker.
    hideMarker();
    m_markerAdded = sys2d::Manager::instance().addSprite(&m_marker);
}

void MessageBackdrop::releaseMarker()
{
    // The manager was given the sprite's address, so the sprite leaves its list before the picture
    // is released.
    if (m_markerAdded) sys2d::Manager::instance().removeSprite(&m_marker);
    m_markerAdded = false;
    if (m_markerLoaded) m_marker.release();
    m_markerLoaded = false;
    m_markerHidden = 1;
}

// The value indexes a two-entry table, so it must be 0 or 1.
void MessageBackdrop::setMarkerColour(u32 which) { m_marker.color = kMarkerColours[which]; }

void MessageBackdrop::showMarker()
{
    m_markerHidden = 0;
    m_marker.flags &= ~sys2d::SPRITE_HIDDEN;
    m_blink = 0;
    m_phase = 0;
    setMarkerColour(0);
}

void MessageBackdrop::hideMarker()
{
    m_markerHidden = 1;
    m_marker.flags |= sys2d::SPRITE_HIDDEN;
    setMarkerColour(0);
}

void MessageBackdrop::stepMarker()
{
    if (m_markerHidden) return;
    // The counter runs from 0 to 19. After showMarker, calls 1 to 9 stay in phase 0, call 10 gives
    // 10 / 10 = 1 and the second colour, and call 20 wraps to 0 and the first.
    m_blink = (m_blink + 1) % kBlinkFrames;
    const u32 phase = m_blink / kBlinkHalf;
    if (phase != m_phase) setMarkerColour(phase);
    m_phase = phase;
}

}  // namespace evt
