/*
 * Slows the game and quickens pad repeat for the book; enter and leave must alternate, as a second
 * enter would note the already halved values as the usual ones.
 */
#include "user/part/main/wayfowlmenu/monster/mr_book_pace.h"

#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/system/ds_system.h"

namespace mr {

void MRBookPace::enter()
{
    ds::CSystem::instance().setFrameRate(kBookFrameRate);
    ds::CPad& pad = ds::CPad::instance();
    repeatDelay_ = pad.getRepeatDelay();
    repeatInterval_ = pad.getRepeatInterval();
    // Integer halves: a delay of 15 becomes 7.
    pad.setRepeatDelay(repeatDelay_ / 2);
    pad.setRepeatInterval(repeatInterval_ / 2);
}

void MRBookPace::leave()
{
    ds::CSystem::instance().setFrameRate(kGameFrameRate);
    ds::CPad& pad = ds::CPad::instance();
    pad.setRepeatDelay(repeatDelay_);
    pad.setRepeatInterval(repeatInterval_);
}

}  // namespace mr
