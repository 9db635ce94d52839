// The texture of a model effect record: the engine's texture-only model set over the texture
// file of the record, made once per record when its package is registered (shared between
// records of one package whose texture dictionaries are identical).
#pragma once

#include "system/ds/sys3d/model/ds_sys3d_model_texture.h"

namespace eld {

class ModelTexture : public ds::sys3d::CModelTexture {
public:
    // False (nothing held) when the file holds no texture set.
    bool setup(u8* file, u32 size);
    void releaseMemory() { CModelTexture::release(); }
    const u8* file() const { return file_; }

private:
    const u8* file_ = nullptr;
};

}  // namespace eld
