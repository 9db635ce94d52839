// One model of a 3D resource file with its texture upload: texture keys, the binding of its
// model set to its own texture block, and the binding of textures borrowed from others.
// Models sharing one model set count their users in the texture reference list, so that the
// textures bound to the set are released only by the last.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "system/ds/sys3d/model/ds_sys3d_texture_if.h"

namespace ds::sys3d {

// The view-volume test box of a model: position, extent and the scale of both.
struct ModelBox {
    s16 x = 0, y = 0, z = 0;
    s16 width = 0, height = 0, depth = 0;
    Fixed32 scale = 0;
};

class CModel {
public:
    // A missing model is fatal ("model not found").
    void load(G3dFile* resourceFile, u32 index);
    // Allocates texture keys for the block, stores them in it and, with bind, binds the
    // model set to it. Keys this model took earlier are freed first.
    void uploadTexture(const G3dTex& texture, bool bind);
    void release();
    bool hasTexture() const { return static_cast<bool>(texture); }

    void bindPltt(ITexture* t);
    void bindPlttByName(ITexture* t, const char* name);
    void bindMdlSet(ITexture* t);
    void bindTex(ITexture* t);
    void bindTexByName(ITexture* t, const char* name);
    // Releases the set's textures and binds it to the model's own block again.
    void rebindTexture();

    G3dFile* modelFile = nullptr;
    G3dModel model;
    G3dTex texture;
    ModelBox box;

private:
    G3dModelSet modelSet(const char* what) const;
    void freeOwnKeys();

    TexVramKey* m_texKey = nullptr;
    TexVramKey* m_tex4x4Key = nullptr;
};

// Users of a model set (by the address of its bytes); for tests and the debug pages.
u32 TexRefCount(const G3dModelSet& set);
u32 TexRefNodeCount();

}  // namespace ds::sys3d
