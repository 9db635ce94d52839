/*
 * Edits the index up to count() itself: with three names, index 3 selects none. An empty list is
 * left alone.
 */
#include "user/viewer/framework/list_choice.h"

#include "system/debug/dg_edit_value.h"
#include "user/viewer/framework/viewer_pages.h"

namespace kgs::vs {

void ListChoice::edit(const debug::IDGPad* pad)
{
    if (count() > 0) dgEditValue(pad, &m_index, PageFastStep(pad), 0u, count(), true);
}

}  // namespace kgs::vs
