/*
 * Provides the single EffectViewerPart, built on the first instance() call, and creates a new
 * EffectViewer as its director.
 */
#include "user/viewer/effect_viewer/effect_viewer_part.h"

#include "user/framework/part/part_api.h"
#include "user/viewer/effect_viewer/effect_viewer.h"

namespace debug {

EffectViewerPart& EffectViewerPart::instance()
{
    static EffectViewerPart part;
    return part;
}

kgs::vs::ViewerDirector* EffectViewerPart::createDirector() { return new kgs::vs::EffectViewer(); }

}  // namespace debug
