/*
 * Holds three independent parts, each a singleton, and the two helpers of the last one. The first
 * rewrites a build stamp on screen each frame, and the second draws a scene member under its own
 * heap group and VRAM managers. The third does its work on entry: it prints a fixed report, checks
 * a flag-packing scheme, halts if that fails, then starts music and loads an effect archive for
 * the A button.
 */
#include "user/debug/test_parts/info_parts.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/demolib/demo_print.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/system/ds_display.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/vram/ds_vram.h"
#include "user/egs/character_mng.h"
#include "user/framework/part/part_api.h"

namespace debug {

namespace {
constexpr const char* kRule = "--------------------------------";
constexpr const char* kBar = "=============================================";
constexpr u32 kBuildInfoFadeFrames = 30;
constexpr u32 kNagOverlay = 7;
constexpr u32 kFlagCount = 1000;
constexpr u32 kPackedBytes = 132;
constexpr u16 kPadA = 0x0001;

void fadeInBoth(u32 frames)
{
    dgs::FadeRecord(0).fadeIn(frames);
    dgs::FadeRecord(1).fadeIn(frames);
}
}  // namespace

// ---- build information

BuildInfoDummyPart& BuildInfoDummyPart::instance()
{
    static BuildInfoDummyPart part;
    return part;
}

void BuildInfoDummyPart::doInitialize()
{
    ds::init3D();
    ds::initDisplay2D();
    demoPrintInit();
    fadeInBoth(kBuildInfoFadeFrames);
}

void BuildInfoDummyPart::update()
{
    demoPrintClear();
    demoPrintf(0, 1, 1, "%s", kTitle);
    demoPrintf(0, 2, 0, "%s", kRule);
    demoPrintf(0, 21, 0, "%s", kRule);
    // The compiler fills in the date and time when it compiles this source, so the stamp does not
    // move when just other sources are rebuilt.
    demoPrintf(0, 22, 0, " BUILD : %s/%s", __DATE__, __TIME__);
    demoPrintFlush();
}

// ---- display test

DisplayTestPart& DisplayTestPart::instance()
{
    static DisplayTestPart part;
    return part;
}

void DisplayTestPart::doInitialize()
{
    // The group in use is saved before the switch, so that doUninitialize can put it back for the
    // next part.
    m_savedGroup = ds::CHeap::get_group_id_app();
    ds::CHeap::set_group_id_app(kGroupId);
    ds::initDisplay2D();
    Main2dSetBg0Priority(2);
    Main2dSetBg1Priority(0);
    Main2dSetBg2Priority(1);
    Main2dSetBg3Priority(3);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG2 | GX_PLANEMASK_OBJ);
    CVram::instance().setupTexVramMng(kTexVram, kTex4x4, kVramKeys, 0);
    CVram::instance().setupPlttVramMng(kPlttVram, kVramKeys, 0);
}

void DisplayTestPart::draw() { m_scene.draw(false); }

void DisplayTestPart::doUninitialize()
{
    CVram::instance().releasePlttVramMng();
    CVram::instance().releaseTexVramMng();
    CCharacterMng::instance().terminate();
    ds::CHeap::set_group_id_app(m_savedGroup);
}

// ---- save-size report

std::vector<std::string> nagReportLines()
{
    std::vector<std::string> lines;
    char text[128];
    // One buffer serves all the lines, since emplace_back copies the text into a new string before
    // the next call overwrites it.
    const auto add = [&](const char* format, int value) {
        std::snprintf(text, sizeof text, format, value);
        lines.emplace_back(text);
    };
    for (const int v : {112, 20, 2, 2}) add("NagMGDate  \t\t\t: %d\n", v);
    add("MinigameScore       : %d\n", 390);
    add("NagMinigameScoreData: %d\n", 390);
    add("NagMonsterMania\t   : %d\n", 2);
    add("NagMonsterManiaMng : %d\n", 512);
    for (const int v : {2, 512}) add("MonsterManiaManager: %d\n", v);
    for (const int v : {7, 8, 31}) add("y:%d\n", v);
    add("NagCmn: %d\n", 2060);
    add("Cmn   : %d\n", 2096);
    add("GP: %d\n", 15808);
    add("NagGP: %d\n", 15784);
    add("NagNAVI SIZE : %d\n", 5336);
    // The totals are written out too: 15784 * 4 = 63136, and with the 2060 of NagCmn that makes
    // 65196. A change to one figure must be carried through by hand.
    add("NagGameParameter * 4 = %d\n", 63136);
    add("TOTAL = %d\n", 65196);
    // These three have no newline, so they share an output line with the bar that follows.
    add("Name 5 : %d", 10);
    add("Name 10 : %d", 20);
    add("Name 16 : %d", 32);
    lines.push_back(std::string(kBar) + "\n");
    lines.emplace_back("- DebugNagPart::doInitialize().\n");
    lines.push_back(std::string(kBar) + "\n");
    return lines;
}

// Writes the flags along diagonals: the bit is i % 8, and the byte moves on by one with each bit.
// Flag 10 goes to bit 2 of byte 1 + 2 = 3. No two flags share a place, because byte minus bit
// gives back i / 8. The highest byte is reached by flag 999, at 124 + 7 = 131, which is why 132
// bytes are needed rather than 125.
s32 nagFlagPackingSelfTest(void (*trace)(u32 byte, u32 flag))
{
    u8 flags[kFlagCount];
    for (u32 i = 0; i < kFlagCount; ++i) flags[i] = (i % 2 == 0) ? 1 : 0;
    // Must start at zero, because the loop below sets bits and never clears one.
    u8 packed[kPackedBytes] = {};
    for (u32 i = 0; i < kFlagCount; ++i) {
        const u32 byte = i / 8 + i % 8;
        if (trace) trace(byte, i);
        if (flags[i]) packed[byte] |= static_cast<u8>(1u << (i % 8));
    }
    for (u32 i = 0; i < kFlagCount; ++i) {
        // Uses the same byte and bit as the packing loop; the two formulas must change together.
        const u8 back = (packed[i / 8 + i % 8] >> (i % 8)) & 1;
        if (back != flags[i]) return static_cast<s32>(i);
    }
    return -1;
}

DebugNagPart& DebugNagPart::instance()
{
    static DebugNagPart part;
    return part;
}

namespace {
// A static inside the function is built on first use and outlives the visit, so the handle stays
// valid while the sound plays.
ds::snd::BgmHandle& nagMusic()
{
    static ds::snd::BgmHandle handle;
    return handle;
}
ds::snd::SeHandle& nagEffect()
{
    static ds::snd::SeHandle handle;
    return handle;
}
void printPackedByte(u32 byte, u32 flag) { std::printf("idx : %u , i : %u\n", byte, flag); }
}  // namespace

void DebugNagPart::doInitialize()
{
    for (const std::string& line : nagReportLines()) std::fputs(line.c_str(), stdout);
    const s32 bad = nagFlagPackingSelfTest(printPackedByte);
    // A flag index of 0 or more is a failure, since success is -1; flag 0 is a valid failing
    // index.
    if (bad >= 0) OS_PanicHalt("user\\part\\debug\\debug_nag_part", 447, "FLAG: %d\n", bad);
    DGSFadeIn(true, true);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0);
    // The music is started only if its data could be loaded.
    if (ds::snd::dssndLoadBgm(kMusic, 0)) {
        const u32 seq = kMusic;
        ds::snd::dssndPlayBgm(&nagMusic(), &seq);
    }
    ds::snd::dssndLoadSe(kEffectArchive, 0);
    partSelectOverlay(&ds::COverlayTable::instance(), kNagOverlay);
}

void DebugNagPart::update()
{
    // Reads the trigger word, and plays index 0 of the archive loaded in doInitialize.
    if (ds::CPad::instance().getTrigger() & kPadA) ds::snd::dssndPlaySE(&nagEffect(), kEffectArchive, 0, kEffectVolume);
}

void DebugNagPart::doUninitialize()
{
    std::printf("%s\n- DebugNagPart::doUninitialize().\n%s\n", kBar, kBar);
}

}  // namespace debug
