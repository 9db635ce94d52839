// The sprite drawn from a character bitmap held as a texture on the 3D plane.
#pragma once

#include "system/ds/sys2d/ds_sys2d_sprite.h"

struct TexVramKey;

namespace sys2d {

class Sprite3d : public Sprite {
public:
    Sprite3d();
    // A copy shares the files and shows the same image, holding no texture of its own.
    Sprite3d(const Sprite3d& other);
    ~Sprite3d() override;

    bool isLoaded() override { return m_TexKey != nullptr; }
    void loadMass(u32 plane, const SpriteMassDesc* desc) override;
    void loadFiles(u32 plane, const char* ncer, const char* nanr, const char* ncbr, const char* nclr) override;
    void loadByName(u32 plane, const char* base) override;
    void release() override;

    void s3dLoadCb(const SpriteMassDesc* desc, u32 textureSize);
    // Null arguments keep what is held; the palette argument is not used.
    void setData(void* ncer, void* nanr, void* ncbr, void* nclr);
    void allocTexture(u32 size);
    void releaseImage(bool freeTexture);

    Ncbr m_Ncbr;
    TexVramKey* m_TexKey = nullptr;  // pointer-sized: the key is an object of the texture manager
    void* m_PlttKey = nullptr;       // never allocated on this platform

private:
    void loadImage();
};

}  // namespace sys2d
