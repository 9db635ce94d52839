/*
 * Computes the state behind a cut-scene's pictures and draws nothing itself: ContEventPictureView
 * reads positions, alpha, visibility and mode from it after each frame. setMode picks a mode and
 * rewinds the shared m_frame and m_step; step then advances that mode as a small state machine
 * over m_step, while command feeds it script values whose meaning depends on the mode. Layer fades
 * run apart from the modes, through startFade and stepFades. Layer positions are 20.12 fixed
 * point, credit line positions tenths of a pixel.
 */
#include "user/event/main/cont_event_pictures.h"

namespace evt {
namespace {
constexpr u16 kButtonA = 0x0001;
constexpr u32 kLongCreditFlagBank = 0;
constexpr u32 kLongCreditFlag = 895;
constexpr u32 kShortCreditLines = 10;
constexpr s16 kCreditStart = 3360;  // y 336.0 in tenths
constexpr s32 kCreditBandTop = 80;  // fully shown between these rows
constexpr s32 kCreditBandBottom = 240;
constexpr s16 kCreditGone = -160;  // tenths: the line leaves the screen
constexpr u32 kStaffSecondColumn = 11;
constexpr u32 kStaffSecondRows = 19;
// The flash scene.
constexpr s32 kFirstFlashPeriod = 400, kFlashPeriod = 340;
constexpr u32 kFlashStartFrame = 60;
constexpr u32 kFlashRiseFrames = 99;
constexpr u32 kFlashFallFrame = 291;
constexpr s32 kFlashLevelMax = 31;
constexpr u32 kMainScrollDivisor = 10;
// 20.12, so 1/256 pixel per frame: the view's shift by 12 moves the picture one pixel every 256
// frames.
constexpr Fixed32 kDriftStep = 16;
constexpr Fixed32 kFlyStart[2][2] = {{364 << 12, 80 << 12}, {229 << 12, 131 << 12}};
// Pixels per frame in 20.12. The first picture moves (-0.25, -0.125) and goes once y is under -40,
// at frame 961; the second moves (-0.1875, -0.0625) and goes once x is under -80, at frame 1649.
constexpr Fixed32 kFlyStep[2][2] = {{-0x400, -0x200}, {-0x300, -0x100}};
constexpr Fixed32 kFlyGoneX = -80 << 12, kFlyGoneY = -40 << 12;
}  // namespace

// The rows the staff roll draws: two columns (rows 0-18 and 19-32) of headings and names.
// The names belong to the game's data; these stand in for them.
const ContEventPictures::StaffRow kStaffRoll[ContEventPictures::kStaffRows] = {
    {10, u"Direction"},  {1, u"Staff name 1"},  {1, u"Staff name 2"},  {10, u"Script"},      {1, u"Staff name 3"},
    {1, u"Staff name 4"}, {10, u"Programming"}, {1, u"Staff name 5"},  {1, u"Staff name 6"},  {1, u"Staff name 7"},
    {10, u"Art"},        {1, u"Staff name 8"},  {1, u"Staff name 9"},  {1, u"Staff name 10"}, {10, u"Sound"},
    {1, u"Staff name 11"}, {1, u"Staff name 12"}, {10, u"Testing"},   {1, u"Staff name 13"}, {10, u"Music"},
    {1, u"Staff name 14"}, {1, u"Staff name 15"}, {10, u"Effects"},   {1, u"Staff name 16"}, {1, u"Staff name 17"},
    {10, u"Support"},    {1, u"Staff name 18"}, {1, u"Staff name 19"}, {10, u"Thanks"},      {1, u"Staff name 20"},
    {1, u"Staff name 21"}, {10, u"Producer"},   {1, u"Staff name 22"},
};

// An out-of-range row yields row 0, so the reference is valid for any argument.
const ContEventPictures::StaffRow& ContEventPictures::staffRow(u32 row)
{
    return kStaffRoll[row < kStaffRows ? row : 0];
}

// Any a above 0 selects the second column, which starts at sprite 11: a = 1, b = 3 gives 14. On
// false *sprite is left untouched.
bool ContEventPictures::staffSprite(u32 a, u32 b, u32* sprite)
{
    // Script values: 64-bit sums, so a huge b cannot wrap into range.
    const u64 i = u64{a > 0 ? kStaffSecondColumn : 0} + b;
    if (i >= kCreditSprites) return false;
    *sprite = static_cast<u32>(i);
    return true;
}

// The second column's rows start at 19, so a = 1, c = 13 gives row 32, the last one. A bad row can
// fail after *sprite has been written: use the outputs only on true.
bool ContEventPictures::staffIndices(u32 a, u32 b, u32 c, u32* sprite, u32* row)
{
    const u64 r = u64{a > 0 ? kStaffSecondRows : 0} + c;
    if (!staffSprite(a, b, sprite) || r >= kStaffRows) return false;
    *row = static_cast<u32>(r);
    return true;
}

// m_starts is left alone: the view compares it to notice a restarted mode, so it has to keep
// counting across a reset.
void ContEventPictures::reset()
{
    for (Layer& l : m_layers) l = Layer();
    m_active = 0;
    m_mode = kNoMode;
    for (u32& p : m_parameters) p = 0;
    m_frame = m_step = 0;
    for (CreditLine& l : m_lines) l = CreditLine();
    m_lineCount = 0;
    m_lastStaffRow = -1;
    m_flash = FlashScene();
    for (u32 i = 0; i < kCreditSprites; ++i) m_staffX[i] = m_staffY[i] = 0;
}

bool ContEventPictures::setupLayer(u32 layer)
{
    if (layer >= kLayerCount) return false;
    Layer& l = m_layers[layer];
    // Starting from a fresh Layer also drops a running fade and puts the position back to 0.
    l = Layer();
    l.used = 1;
    l.visible = 1;
    l.alpha = kAlphaMax;
    return true;
}

void ContEventPictures::cleanupLayer(u32 layer)
{
    if (layer < kLayerCount) m_layers[layer] = Layer();
}

// Holds only while no fade runs: stepFades sets visible again from alpha on each frame of a fade.
void ContEventPictures::showLayer(u32 layer, bool show)
{
    if (layer < kLayerCount) m_layers[layer].visible = show ? 1 : 0;
}

void ContEventPictures::setLayerPosition(u32 layer, s32 x, s32 y)
{
    if (layer >= kLayerCount) return;
    // Shifted as unsigned so that a negative coordinate is well defined: -5 becomes -20480, which
    // is -5.0 in 20.12.
    m_layers[layer].x = static_cast<Fixed32>(static_cast<u32>(x) << 12);
    m_layers[layer].y = static_cast<Fixed32>(static_cast<u32>(y) << 12);
}

void ContEventPictures::startFade(u32 layer, s32 from, s32 to, u32 frames)
{
    if (layer >= kLayerCount) return;
    Layer& l = m_layers[layer];
    l.fadeActive = 1;
    l.frame = 0;
    l.fadeFrames = frames;
    l.from = from;
    l.to = to;
    // step carries 24 fraction bits: 0 to 31 over 10 frames gives (31 << 24) / 10 = 52009369. With
    // 0 frames the end value applies at once, which also avoids the division by zero.
    if (frames != 0) {
        // FixedDiv((to - from) << 12, frames), in 64 bits: script values may be anything.
        l.step = ((static_cast<s64>(to) - from) << 24) / static_cast<s64>(frames);
        l.alpha = from;
        l.visible = from != 0 ? 1 : 0;
    } else {
        l.alpha = to;
        l.visible = to != 0 ? 1 : 0;
        l.fadeActive = 0;
    }
}

void ContEventPictures::stepFades()
{
    for (Layer& l : m_layers) {
        if (!l.used || !l.fadeActive) continue;
        ++l.frame;
        // The last frame takes the target itself, so the truncated step leaves no error at the
        // end.
        if (l.frame >= l.fadeFrames) {
            l.alpha = l.to;
            l.fadeActive = 0;
            l.visible = l.alpha != 0 ? 1 : 0;
            continue;
        }
        // Adding 2048 rounds away the loss from the division. From 0 to 10 over 30 frames, step is
        // 5592405; at frame 3 the product is 16777215, just short of 1.0, and rounding makes it
        // alpha 1 instead of 0.
        const s64 scaled = (l.step * l.frame + 2048) >> 12;
        l.alpha = static_cast<s32>((scaled >> 12) + l.from);
        l.visible = l.alpha != 0 ? 1 : 0;
    }
}

// A mode out of range leaves the running one as it is. Parameters are not cleared, so values
// stored earlier still apply to the new mode.
void ContEventPictures::setMode(s32 mode)
{
    if (mode < 0 || mode >= static_cast<s32>(kModeCount)) return;
    m_mode = mode;
    m_active = 1;
    ++m_starts;
    m_frame = 0;
    m_step = 0;
}

void ContEventPictures::command(u32 a, u32 b, u32 c, u32 d, u32 e, u32 f)
{
    switch (m_mode) {
    case kCreditLineMode:
        // The mode's first step resets the lines, so a command has to come after that step or its
        // line is inactive again.
        if (a < kCreditLines) {
            m_lines[a].active = 1;
            m_lines[a].speed = static_cast<s16>(b);
        }
        break;
    case kWaitButton: {
        // The staff roll: sprite i of the credit sprites shows credit row r at (e, f).
        u32 sprite = 0, row = 0;
        if (d == 0 || !staffIndices(a, b, c, &sprite, &row)) break;
        m_lastStaffRow = static_cast<s32>(row);
        m_staffX[sprite] = static_cast<Fixed32>(e << 12);
        m_staffY[sprite] = static_cast<Fixed32>(f << 12);
        break;
    }
    case kPicture:
    case kScreenSetup:
        // The message text is drawn by the manager; nothing kept here.
        break;
    // Also taken when no mode has been set, so parameters can be given ahead of setMode.
    default:
        m_parameters[0] = a;
        m_parameters[1] = b;
        m_parameters[2] = c;
        m_parameters[3] = d;
        m_parameters[4] = e;
        m_parameters[5] = f;
        break;
    }
}

void ContEventPictures::step(Host& host)
{
    if (!m_active) return;
    switch (m_mode) {
    case kFlashScene:
        // m_step leaves 0 within this same frame, so the staging is released once per start of the
        // mode.
        if (m_step == 0) host.releaseStaging();
        stepFlashScene();
        break;
    case kTimedPicture:
        if (m_step == 0) {
            m_step = 1;
            m_frame = 0;
            break;
        }
        ++m_frame;
        // Parameter 1 is the duration. With 60, the starting step is followed by 61 more, and the
        // last of them, at m_frame 61, ends the mode; mode() then reports kNoMode.
        if (m_frame > m_parameters[1]) m_active = 0;
        break;
    case kCreditLineMode: stepCreditLines(host); break;
    case kWaitButton:
        if (m_step == 0) {
            m_step = 1;
            break;
        }
        // The first frame only moves m_step to 1, so a press during it does not count; moving on
        // to 2 makes the skip happen once.
        if (m_step == 1 && host.buttonPressed(kButtonA)) {
            m_step = 2;
            host.skipAsConfirmed();
        }
        break;
    default: ++m_frame; break;
    }
}

void ContEventPictures::stepFlashScene()
{
    FlashScene& f = m_flash;
    if (m_step == 0) {
        // The pictures are loaded now (by the view); the flashes start counting.
        f = FlashScene();
        f.period = kFirstFlashPeriod;
        for (u32 i = 0; i < kFlyingPictures; ++i) {
            f.flyX[i] = kFlyStart[i][0];
            f.flyY[i] = kFlyStart[i][1];
            f.flyVisible[i] = 1;
        }
        m_step = 1;
        return;
    }
    if (m_step == 1) {
        // Both screens white, the scene's first plane scrolled (done by the view).
        m_step = 2;
        return;
    }
    ++m_frame;
    f.scrollX = static_cast<s32>(m_frame / kMainScrollDivisor);
    f.driftX += kDriftStep;
    for (u32 i = 0; i < kFlyingPictures; ++i) {
        if (!f.flyVisible[i]) continue;
        f.flyX[i] += kFlyStep[i][0];
        f.flyY[i] += kFlyStep[i][1];
        if (f.flyX[i] < kFlyGoneX || f.flyY[i] < kFlyGoneY) f.flyVisible[i] = 0;
    }
    if (m_step != 2) return;  // step 3: the scroll goes on without flashes
    // The first flash starts at frame 60. The period then becomes 340, and since 400 % 340 = 60
    // the next ones start at 400, 740 and so on. A flash must end before the next start frame,
    // because a start that falls within a running flash is passed over.
    if (!f.flashing && m_frame % static_cast<u32>(f.period) == kFlashStartFrame) {
        f.flashing = 1;
        f.flashFrame = 0;
        f.period = kFlashPeriod;
    }
    if (!f.flashing) return;
    ++f.flashFrame;
    f.alternate = 1;
    // The level reaches 31 at flash frame 31 and holds until frame 291, then drops by one per
    // frame to 0 at 321. Frame 322 takes it below 0 and ends the flash, 18 frames short of the
    // 340-frame period.
    if (f.flashFrame <= kFlashRiseFrames && f.level < kFlashLevelMax) ++f.level;
    if (f.flashFrame >= kFlashFallFrame) --f.level;
    if (f.level < 0) {
        f.level = 0;
        f.flashing = 0;
        f.alternate = 0;
        // Raised only as alternate clears, because the view picks the flash's picture by count,
        // which must not change while that picture is up.
        ++f.count;
        if (f.count >= kFlashCount) m_step = 3;
    }
}

void ContEventPictures::stepCreditLines(Host& host)
{
    if (m_step == 0) {
        m_lineCount = host.flagOn(kLongCreditFlagBank, kLongCreditFlag) ? kCreditLines : kShortCreditLines;
        // Resets the full array, not just m_lineCount lines, since command accepts any of the 17.
        for (u32 i = 0; i < kCreditLines; ++i) {
            m_lines[i] = CreditLine();
            m_lines[i].position = kCreditStart;
        }
        m_step = 1;
        return;
    }
    for (u32 i = 0; i < m_lineCount; ++i) {
        CreditLine& l = m_lines[i];
        if (!l.active) continue;
        l.position = static_cast<s16>(l.position + l.speed);
        const s32 y = l.position / 10;
        s32 alpha = kAlphaMax;
        // Alpha falls by one per two pixels outside the band: y = 60 gives 31 - 10 = 21. A rising
        // line starts at 336 with alpha clamped to 0, first shows at 301 and is gone again at 18.
        if (y < kCreditBandTop) alpha = kAlphaMax + (y - kCreditBandTop) / 2;
        else if (y > kCreditBandBottom) alpha = kAlphaMax + (kCreditBandBottom - y) / 2;
        if (alpha < 0) alpha = 0;
        if (alpha > kAlphaMax) alpha = kAlphaMax;
        l.alpha = alpha;
        // Alpha has been 0 since row 18, so stopping the line at -16.0 causes no visible jump.
        if (l.position < kCreditGone) {
            l.active = 0;
            l.visible = 0;
        } else {
            l.visible = alpha > 0 ? 1 : 0;
        }
    }
}

}  // namespace evt
