/*
 * Plays pages of text as a state machine: each update runs one step, which also picks the step for
 * the next call. Entry steps zero the frame counter, and the phase that follows counts up to a
 * figure from the page. While a page is up, its rows are laid out and drawn again on each step,
 * with drawnLines_ counting the lines placed so far in the current row. begin must come first,
 * because everything else uses the file and screens it stores; both are borrowed and must outlive
 * the play.
 */
#include "user/world/misc/ending_player.h"

namespace world {
namespace {
constexpr s32 kTopY = 64;
constexpr s32 kBottomY = 319;
constexpr s32 kSideCentre = 128;

s32 clamp16(s32 a) { return a < 0 ? 0 : (a > 16 ? 16 : a); }
}  // namespace

// Goes back to page 0, so a start page has to be set after this call, not before.
void EndingPlayer::begin(const EndingPageFile* file, EndingScreens* screens)
{
    file_ = file;
    screens_ = screens;
    page_ = 0;
    counter_ = 0;
    drawnLines_ = 0;
    step_ = Step::kStartPage;
    screens_->setBlend(0);
}

// A page past the count answers 0, so the callers find no screen to clear.
u16 EndingPlayer::screensOf(u32 page) const
{
    EndingPage p;
    return file_->page(page, &p) ? p.screens : 0;
}

bool EndingPlayer::update()
{
    // A page number past the count (set by the host, or reached past the skipped page) ends
    // the play as the count itself does.
    if (page_ >= file_->pageCount()) return true;
    switch (step_) {
    case Step::kStartPage:
        startPage();
        step_ = Step::kWaitEntry;
        break;
    case Step::kWaitEntry:
        counter_ = 0;
        step_ = Step::kWait;
        break;
    case Step::kWait:
        // Testing before counting makes the wait last one update longer than its figure: with
        // waitFrames 2 the calls see 0, 1 and 2, and the third moves on. The show phase counts the
        // same way.
        if (counter_ == current_.waitFrames) step_ = Step::kFadeInEntry;
        else ++counter_;
        break;
    case Step::kFadeInEntry:
        for (u32 s = 0; s < 2; ++s) {
            if (screenUsed(s)) screens_->fadeIn(s, static_cast<u32>(current_.fadeInFrames));
        }
        counter_ = 0;
        drawPage();
        step_ = Step::kFadeIn;
        break;
    case Step::kFadeIn: {
        const s32 frames = current_.fadeInFrames;
        // The blend ramps only when the upper screen is unused; otherwise it stays at 16. With 8
        // frames, counter 0 gives -16 + 16 = 0, counter 4 gives 8 and counter 8 gives 16. The file
        // check keeps frames at 1 or more, so the division holds.
        const s32 a = screenUsed(0) ? 16 : clamp16((counter_ - frames) * 16 / frames + 16);
        screens_->setBlend(a);
        drawPage();
        if (counter_ == frames) {
            screens_->setBlend(16);
            step_ = Step::kShowEntry;
        } else {
            ++counter_;
        }
        break;
    }
    case Step::kShowEntry:
        counter_ = 0;
        drawPage();
        step_ = Step::kShow;
        break;
    case Step::kShow:
        drawPage();
        if (counter_ == current_.showFrames) step_ = Step::kFadeOutEntry;
        else ++counter_;
        break;
    case Step::kFadeOutEntry:
        for (u32 s = 0; s < 2; ++s) {
            if (screenUsed(s)) screens_->fadeOut(s, current_.fadeOutFrames);
        }
        counter_ = 0;
        drawPage();
        step_ = Step::kFadeOut;
        break;
    case Step::kFadeOut: {
        const s32 frames = current_.fadeOutFrames;
        // The same ramp downwards: with 8 frames, counter 0 gives 16, counter 4 gives 8 and
        // counter 8 gives 0.
        const s32 a = screenUsed(0) ? 16 : clamp16((frames - counter_) * 16 / frames);
        screens_->setBlend(a);
        if (counter_ == frames) {
            screens_->setBlend(0);
            step_ = Step::kNextPage;
        } else {
            drawPage();
            ++counter_;
        }
        break;
    }
    case Step::kNextPage:
        ++page_;
        if (page_ == kSkippedPage) ++page_;
        step_ = Step::kStartPage;
        break;
    }
    return false;
}

// Blackens the page's screens first, so the wait before the fade-in passes in the dark. Text is
// cleared on the screens used by the page numbered one lower; page 0 has none below it and goes by
// its own screens.
void EndingPlayer::startPage()
{
    file_->page(page_, &current_);  // checked by update against the count
    for (u32 s = 0; s < 2; ++s) {
        if (screenUsed(s)) screens_->setBlack(s);
    }
    const u16 previous = screensOf(page_ == 0 ? 0 : page_ - 1);
    for (u32 s = 0; s < 2; ++s) {
        if ((previous >> s) & 1) screens_->clearText(s);
    }
}

u32 EndingPlayer::end()
{
    // When the play stops at page_ equal to the count, this looks up the last page: with 10 pages,
    // page 9.
    const u16 previous = screensOf(page_ == 0 ? 0 : page_ - 1);
    for (u32 s = 0; s < 2; ++s) {
        if ((previous >> s) & 1) screens_->clearText(s);
    }
    screens_->resetBlend();
    return page_ >= file_->pageCount() ? 0 : page_;
}

void EndingPlayer::drawPage()
{
    u32 n = 0;
    for (u32 s = 0; s < 2; ++s) {
        if (!screenUsed(s)) continue;
        // n numbers the used screens from 1: with both in use the upper gets slot 1 and the lower
        // slot 2, while the lower alone gets slot 1.
        ++n;
        // Only the upper screen: its rows spread over the whole width.
        const u32 slot = (current_.screens & 3) == 1 ? 0 : n;
        s32 y = kTopY;
        for (u32 r = 0; r < kEndingRowsPerScreen; ++r) {
            const EndingRow& row = current_.rows[s][r];
            // Rows without lines take up height too. Two rows of height 12 land at 64 + 12 + 4 =
            // 80 and 80 + 12 + 8 = 100. y never shrinks, so the first row past the bottom ends the
            // screen.
            y += row.height + (r == 0 ? 4 : 8);
            if (y > kBottomY) break;
            drawnLines_ = 0;
            drawRow(s, row, slot, y);
        }
    }
}

s32 EndingPlayer::lengthOf(u32 screen, const EndingRow& row, u32 line)
{
    if (line >= kEndingLinesPerRow || row.message[line] == 0) return 0;
    return static_cast<s32>(screens_->textLength(screen, row.message[line]));
}

bool EndingPlayer::drawLine(u32 screen, const EndingRow& row, u32 line, u32 origin, s32 x, s32 y)
{
    // A line that is not drawn is not counted, and the layouts rely on that count to know when the
    // row is complete.
    if (!row.drawable(line)) return false;
    screens_->drawText(screen, row.message[line], row.colour[line], origin, x, y);
    ++drawnLines_;
    return true;
}

void EndingPlayer::drawSpread(u32 screen, const EndingRow& row, u32 n, s32 y)
{
    static constexpr s32 kWidth[3] = {480, 240, 240};
    static constexpr s32 kStart[3] = {0, 30, 210};
    const s32 w = kWidth[n];
    for (u32 k = 0; k < kEndingLinesPerRow && drawnLines_ < row.lineCount; ++k) {
        // Two lines in slot 0 stand at 480 / 3 = 160 and 320; in slot 1 at 80 + 30 = 110 and 190,
        // each plus the row's offset.
        const s32 x = (w / (row.lineCount + 1)) * (drawnLines_ + 1) + row.xOffset + kStart[n];
        drawLine(screen, row, k, kOriginCentre, x, y);
    }
}

void EndingPlayer::drawRow(u32 screen, const EndingRow& row, u32 n, s32 y)
{
    const u32 c = row.lineCount;
    switch (row.layout) {
    case kEndingSpread:
        drawSpread(screen, row, n, y);
        break;
    case kEndingCentred: {
        if (c == 0) break;
        const u32 h = c / 2;
        drawLine(screen, row, h, kOriginCentre, kSideCentre + row.xOffset, y);
        if (drawnLines_ >= c) break;
        // Reckons 8 units per character: a middle line of 10 gives a gap of 104, so the sides
        // start 52 from the centre, 12 beyond the middle text's half width of 40.
        drawSides(screen, row, (lengthOf(screen, row, h) + 3) * 8, h - 1, h + 1, y);
        break;
    }
    case kEndingSplit:
        if (c == 0) break;
        drawSides(screen, row, 12, c / 2 - 1, c / 2, y);
        break;
    default:
        break;  // refused by the file check
    }
}

void EndingPlayer::drawSides(u32 screen, const EndingRow& row, s32 gap, u32 left, u32 right, s32 y)
{
    const u32 c = row.lineCount;
    if (c < 2) {
        // A single line goes to the middle of the full width, 480 / 2 = 240 plus the row's offset,
        // whichever screens are in use.
        drawSpread(screen, row, 0, y);
        return;
    }
    s32 l = -(gap / 2);
    s32 r = gap / 2;
    const s32 cx = row.xOffset + kSideCentre;
    // Line indices past the row's three lines draw nothing; once both are past, the row
    // cannot grow any more (the file check keeps every row finishable).
    while (drawnLines_ < c && (left < kEndingLinesPerRow || right < kEndingLinesPerRow)) {
        drawLine(screen, row, left, kOriginRight, cx + l, y);
        if (drawnLines_ >= c) break;
        drawLine(screen, row, right, kOriginLeft, cx + r, y);
        if (drawnLines_ >= c) break;
        // Moves past the text just drawn plus a space of 12: after a line of 5 characters, l goes
        // from -6 to -58.
        l += 8 * lengthOf(screen, row, left) + 12;
        ++left;
        r += 8 * lengthOf(screen, row, right) + 12;
        ++right;
    }
}

}  // namespace world
