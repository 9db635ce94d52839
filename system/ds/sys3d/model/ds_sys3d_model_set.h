// One "NMDP" model file: its 3D resource file, its one model and the texture upload; after
// the texture image is in use, the set's heap block can be cut to give the image bytes back.
#pragma once

#include <cstddef>

#include "system/ds/sys3d/model/ds_sys3d_model.h"

namespace ds::sys3d {

class CModelSet {
public:
    enum : u32 { FLAG_LOADED = 1u << 0, FLAG_TEX_RELEASED = 1u << 1 };

    CModelSet() = default;
    ~CModelSet();
    CModelSet(const CModelSet&) = delete;
    CModelSet& operator=(const CModelSet&) = delete;

    // The set file's bytes stay the caller's and must outlive the set; name is used by fatal
    // checks. A bad header or resource file is fatal.
    void load(void* nmdp, std::size_t size, const char* name = "nmdp");
    void release();

    CModel& getModel() { return m_model; }
    const G3dModel& getModelResource() const { return m_model.model; }
    bool hasTexture() const { return m_model.hasTexture(); }
    // Cuts the set's heap block before the texel data (once; see the conditions in the source).
    bool releaseTexResource();

    // These do nothing once the texture image was released.
    void bindPltt(ITexture* t);
    void bindPlttByName(ITexture* t, const char* name);
    void bindMdlSet(ITexture* t);
    void bindTex(ITexture* t);
    void bindTexByName(ITexture* t, const char* name);
    void releasePltt();
    void releaseMdlSetTextures();
    // Uploads the model's texture block again.
    void uploadTexture();

    u32 flags() const { return m_flags; }
    s32 current() const { return m_current; }
    u32 modelCount() const { return m_modelCount; }
    G3dFile* resourceFile() const { return m_resourceFile; }

private:
    bool usable() const { return (m_flags & FLAG_TEX_RELEASED) == 0 && m_current >= 0 && m_loaded[0]; }

    u32 m_flags = 0;
    u32 m_loaded[1] = {};
    s32 m_current = -1;
    u32 m_modelCount = 0;
    CModel m_model;
    u8* m_file = nullptr;
    std::size_t m_fileSize = 0;
    G3dFile* m_resourceFile = nullptr;
};

}  // namespace ds::sys3d
