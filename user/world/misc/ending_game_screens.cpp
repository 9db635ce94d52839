/*
 * Connects the ending's page player to the two real screens and owns what it needs while it plays.
 * The page file is read into a byte buffer, and the parsed file is only a view of that buffer, so
 * the buffer must stay unchanged until the view is dropped. The message sets go as plain pointers
 * to the screens object, which the player then drives on each update. initialize has to come
 * before update, and end asks the player for the resume page before it frees these objects.
 */
#include "user/world/misc/ending_game_screens.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/egs/message/msg_setup.h"

namespace world {
namespace {
constexpr const char* kSrc = "user/world/misc/ending_player";
constexpr PlaneMask kBackdrop = 0x20;
constexpr s32 kScreenWidth = 480;
constexpr s32 kScreenHeight = 320;
constexpr u32 kTextRoom = 256;
}  // namespace

// Copies the contexts but only borrows the message sets, so they must stay loaded for as long as
// this object draws or measures text.
EndingGameScreens::EndingGameScreens(const DGSTextContext contexts[2], DGSMsd* const messages[2])
{
    for (u32 s = 0; s < 2; ++s) {
        contexts_[s] = contexts[s];
        messages_[s] = messages[s];
    }
}

void EndingGameScreens::setBlack(u32 screen)
{
    // Writing the record directly drops a fade in progress and jumps to -16 with no steps between.
    dgs::BrightnessFade& fade = dgs::FadeRecord(screen);
    if (fade.isFadedOut()) return;
    fade.active = 0;
    fade.white = 0;
    fade.current = -16;
}

void EndingGameScreens::fadeIn(u32 screen, u32 frames) { dgs::FadeRecord(screen).fadeIn(frames); }
void EndingGameScreens::fadeOut(u32 screen, u32 frames) { dgs::FadeRecord(screen).fadeOut(frames, false); }

void EndingGameScreens::setBlend(s32 a)
{
    // The two coefficients add up to 16: a = 12 weighs BG0 by 12 and the planes beneath by 4.
    Sub2dSetBlendAlpha(GX_PLANEMASK_BG0,
                       GX_PLANEMASK_BG1 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ | kBackdrop, a,
                       16 - a);
}

void EndingGameScreens::resetBlend() { Sub2dResetBlend(); }

void EndingGameScreens::clearText(u32 screen)
{
    DGSClearAreaCtx(&contexts_[screen & 1], 0, 0, kScreenWidth, kScreenHeight);
}

void EndingGameScreens::drawText(u32 screen, u32 message, u8 colour, u32 origin, s32 x, s32 y)
{
    DGSTextContext& ctx = contexts_[screen & 1];
    ctx.colour = colour;
    ctx.origin = origin;
    // DGSTextDraw takes no context argument, so the screen's own context must be made current
    // first, with its colour and origin already filled in.
    DGSSetTextContext(&ctx);
    DGSTextDraw(x, y, message, 0, messages_[screen & 1]);
}

u32 EndingGameScreens::textLength(u32 screen, u32 message)
{
    char16_t text[kTextRoom] = {};
    DGSGetFormattedText(text, kTextRoom, message, 0, messages_[screen & 1]);
    // The bound ends the count at 256 even if the text fills the buffer without a terminator.
    u32 n = 0;
    while (n < kTextRoom && text[n] != 0) ++n;
    return n;
}

void endingLoadPageFile(std::vector<u8>* bytes, EndingPageFile* file)
{
    const u32 size = ds::g_File.getFileSize(kEndingPageFile);
    if (size == 0) ORV_PANIC(kSrc, "empty data [ %s ]", kEndingPageFile);
    // load receives only a pointer, so the buffer must already have the file's full size.
    bytes->assign(size, 0);
    if (!ds::g_File.load(bytes->data(), kEndingPageFile)) ORV_PANIC(kSrc, "can't loading file [ %s ]", kEndingPageFile);
    if (file->parse(ByteSpan(bytes->data(), bytes->size())) != EndingFileError::kNone) {
        ORV_PANIC(kSrc, "illegal data [ %s ]", kEndingPageFile);
    }
}

EndingRun::~EndingRun()
{
    releaseMessages();
    delete screens_;
}

void EndingRun::releaseMessages()
{
    // One set loaded twice is released once per load.
    for (DGSMsd*& msd : messages_) {
        if (msd) DGSMsdRelease(msd);
        msd = nullptr;
    }
}

void EndingRun::initialize(bool releaseFileTable)
{
    releaseFileTable_ = releaseFileTable;
    endingLoadPageFile(&bytes_, &file_);

    DGSTextContext current;
    DGSGetTextContext(&current);
    DGSTextContext contexts[2];
    for (u32 s = 0; s < 2; ++s) {
        contexts[s] = current;
        contexts[s].hSpace = 0;
        contexts[s].vSpace = 0;
        contexts[s].colour = 1;
        contexts[s].origin = EndingPlayer::kOriginCentre;
        contexts[s].canvas = msgSetup().canvases[s];
        // No scene leaves a font in the current context (the default has none): the game's
        // first message font then.
        if (contexts[s].font == nullptr) contexts[s].font = msgSetup().fonts[0];
    }

    // Releasing first keeps a repeated initialize from leaking the earlier sets. If the archive or
    // its entry is missing, both pointers stay null.
    releaseMessages();
    egsGetLocalizer()->localizer->selectRomRoot();
    if (ds::g_File.getFileSize(kMessageArchive) != 0) {
        ds::fs::CMassFile archive;
        archive.open(kMessageArchive);
        char name[32];
        std::snprintf(name, sizeof(name), "%s.msd.lz", kMessageSet);
        const int entry = archive.getIndex(name);
        if (entry >= 0) {
            for (DGSMsd*& msd : messages_) msd = DGSMsdLoadFromMass(static_cast<u32>(entry), &archive, true);
        }
        archive.close();
    }

    delete screens_;
    // The constructor copies the message pointers, so the sets must be loaded by now; begin
    // already calls the screens object, so it comes last.
    screens_ = new EndingGameScreens(contexts, messages_);
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG3);
    player_.begin(&file_, screens_);
}

u32 EndingRun::end()
{
    // The player still clears text and reads the page count here, so this precedes the freeing.
    // Once file_ is empty, a later update sees a count of 0 and returns true before it touches the
    // deleted screens.
    const u32 resume = screens_ ? player_.end() : 0;
    bytes_.clear();
    file_ = EndingPageFile();
    releaseMessages();
    delete screens_;
    screens_ = nullptr;
    return resume;
}

}  // namespace world
