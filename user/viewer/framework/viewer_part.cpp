/*
 * Holds one director from initialise to uninitialise. The pointer is null outside that span, so
 * draw and update then do nothing, and the director is deleted before the texture and palette
 * managers are released.
 */
#include "user/viewer/framework/viewer_part.h"

#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/vram/ds_vram.h"

namespace kgs::vs {

void ViewerPart::doInitialize()
{
    dgs::FadeRecord(0).fadeIn(kFadeFrames);
    dgs::FadeRecord(1).fadeIn(kFadeFrames);
    m_director = createDirector();
    m_director->initialize();
}

void ViewerPart::doUninitialize()
{
    if (m_director) {
        m_director->finalize();
        delete m_director;
        m_director = nullptr;
    }
    CVram::instance().releaseTexVramMng();
    CVram::instance().releasePlttVramMng();
}

void ViewerPart::draw()
{
    if (m_director) m_director->draw();
}

void ViewerPart::update()
{
    if (m_director) m_director->update();
}

}  // namespace kgs::vs
