/*
 * Puts a texture-set check before the engine's set-up and keeps the file pointer by which
 * duplicates are recognised.
 */
#include "efcfords/eld_model_texture.h"

namespace eld {

bool ModelTexture::setup(u8* file, u32 size)
{
    if (!isTextureSet(file, size)) return false;
    CModelTexture::setup(file, size, true, "eld_model_texture");
    file_ = file;
    return isSetUp();
}

}  // namespace eld
