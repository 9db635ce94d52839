// Part 41: the character viewer, started from the lobby's viewer page.
#pragma once

#include "user/viewer/framework/viewer_part.h"

namespace debug {

class CharaViewerPart : public kgs::vs::ViewerPart {
public:
    static constexpr s32 kPartId = 41;
    static CharaViewerPart& instance();

protected:
    kgs::vs::ViewerDirector* createDirector() override;
};

}  // namespace debug
