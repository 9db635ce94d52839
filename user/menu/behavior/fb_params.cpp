/*
 * Flattens a frame's behaviour record into an integer array filled with -1 beforehand, so a frame
 * without such a record gives count 0 and -1 everywhere.
 */
#include "user/menu/behavior/fb_params.h"

#include "user/menu/layout/frame.h"

namespace layout {

FbParameters fbReadParameters(const Frame* frame)
{
    FbParameters p;
    for (s32& v : p.values) v = -1;
    const XbnRecord behavior = xbnFindChild(frame->record, "behavior");
    if (!behavior) return p;
    XbnBatch batch;
    xbnGetChildren(behavior, "parameter", &batch);
    for (s32 i = 0; i < batch.count; ++i) p.values[i] = xbnGetInt(batch.items[i]);
    p.count = batch.count;
    return p;
}

}  // namespace layout
