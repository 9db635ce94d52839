// The sprite drawn from character data on the main or sub 2D plane.
#pragma once

#include "system/ds/sys2d/ds_sys2d_sprite.h"

namespace sys2d {

class Cell : public Sprite {
public:
    Cell();
    ~Cell() override;

    bool isLoaded() override;
    void loadMass(u32 plane, const SpriteMassDesc* desc) override;
    void loadFiles(u32 plane, const char* ncer, const char* nanr, const char* ncgr, const char* nclr) override;
    void loadByName(u32 plane, const char* base) override;
    void release() override;

    void ceLoadCg(u32 plane, ds::fs::CMassFile* mass, u32 index, bool compressed);
    void ceLoadCgByName(u32 plane, const char* path);
    void releaseImage();
    // Null arguments keep what is held.
    void setData(void* ncer, void* nanr, void* ncgr, void* nclr);

    Ncgr character;

private:
    // Advances the plane's character offset and loads the image at the address it had.
    void placeImage(u32 plane);
    void loadImageAt(u32 address);
};

}  // namespace sys2d
