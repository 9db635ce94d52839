/*
 * Supplies the one shared part object and creates a new CharaViewer whenever a director is asked
 * for.
 */
#include "user/viewer/chara_viewer/chara_viewer_part.h"

#include "user/framework/part/part_api.h"
#include "user/viewer/chara_viewer/chara_viewer.h"

namespace debug {

CharaViewerPart& CharaViewerPart::instance()
{
    static CharaViewerPart part;
    return part;
}

kgs::vs::ViewerDirector* CharaViewerPart::createDirector() { return new kgs::vs::CharaViewer(); }

}  // namespace debug
