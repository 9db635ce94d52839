// How scene objects bind the texture of each particle batch: a basic object binds one NTPK
// record, the null object binds none.
#pragma once

#include "system/ds/sys3d/texture/ds_texture.h"

namespace ds {

class TextureObject {
public:
    TextureObject() = default;
    TextureObject(const TextureObject&) = default;
    TextureObject& operator=(const TextureObject&) = default;
    virtual ~TextureObject() = default;
    virtual void bind() = 0;
    // What the object binds, for comparing batches: the record, or the object itself.
    virtual const void* getTexture() = 0;
};

class BasicTextureObject : public TextureObject {
public:
    BasicTextureObject() = default;
    explicit BasicTextureObject(const Texture& texture) : texture(texture) {}
    void bind() override;
    const void* getTexture() override { return texture.data(); }

    Texture texture;  // null data for none
};

class NullTextureObject : public TextureObject {
public:
    void bind() override;
    const void* getTexture() override { return this; }
};

}  // namespace ds
