// Part 40: the effect viewer, started from the lobby's viewer page.
#pragma once

#include "user/viewer/framework/viewer_part.h"

namespace debug {

class EffectViewerPart : public kgs::vs::ViewerPart {
public:
    static constexpr s32 kPartId = 40;
    static EffectViewerPart& instance();

protected:
    kgs::vs::ViewerDirector* createDirector() override;
};

}  // namespace debug
