/*
 * Maps the current frame rate to the next one; 20, for example, gives 30.
 */
#include "user/viewer/effect_viewer/frame_rate.h"

namespace kgs::vs {

u32 NextViewerFrameRate(u32 rate)
{
    switch (rate) {
    case 15: return 30;
    case 30: return 60;
    case 60: return 15;
    default: return 30;
    }
}

}  // namespace kgs::vs
