// The texture interface through which models borrow textures from a texture set (faces,
// equipment and effects swap textures this way).
#pragma once

#include "platform/nitro/gfx3d/model_res.h"

namespace ds::sys3d {

class ITexture {
public:
    ITexture() = default;
    ITexture(const ITexture&) = default;
    ITexture& operator=(const ITexture&) = default;
    virtual ~ITexture() = default;

    virtual void bindMdlSet(const G3dModelSet& modelSet) = 0;
    virtual void bind(const G3dModel& model) = 0;
    virtual void bindTex(const G3dModel& model) = 0;
    virtual void bindPltt(const G3dModel& model) = 0;
    virtual void bindTexByName(const G3dModel& model, const char* name) = 0;
    virtual void bindPlttByName(const G3dModel& model, const char* name) = 0;
    virtual void releaseMdlSet(const G3dModelSet& modelSet) = 0;
    virtual void release(const G3dModel& model) = 0;
    virtual void releaseTex(const G3dModel& model) = 0;
    virtual void releasePltt(const G3dModel& model) = 0;
    virtual void releaseTexByName(const G3dModel& model, const char* name) = 0;
    virtual void releasePlttByName(const G3dModel& model, const char* name) = 0;
};

}  // namespace ds::sys3d
