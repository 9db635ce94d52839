/*
 * Binding without a record resets the texture parameters rather than keeping the previous ones.
 */
#include "system/ds/sys3d/texture/ds_texture_object.h"

namespace ds {

void BasicTextureObject::bind()
{
    if (texture)
        texture.bind();
    else
        Texture::unbind();
}

void NullTextureObject::bind() { Texture::unbind(); }

}  // namespace ds
