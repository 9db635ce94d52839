// A texture-only "NMDP" file whose textures other models borrow through ITexture. The
// upload may be spread over vertical blanks by the texture divide loader; once uploaded,
// the file's heap block can be cut before its texel data.
#pragma once

#include <cstddef>

#include "system/ds/sys3d/model/ds_sys3d_texture_if.h"
#include "system/ds/vram/ds_tex_div_loader.h"

namespace ds::sys3d {

class CModelTexture : public ITexture, public TexDivideLoader::Handler {
public:
    enum : u32 { FLAG_UPLOADED = 1u << 0, FLAG_RELEASE_REQUESTED = 1u << 1, FLAG_IMAGE_RELEASED = 1u << 2 };

    CModelTexture() = default;
    ~CModelTexture() override;
    CModelTexture(const CModelTexture&) = delete;
    CModelTexture& operator=(const CModelTexture&) = delete;

    // The file's bytes stay the caller's. A second set-up only prints a line.
    void setup(void* nmdp, std::size_t size, bool divided, const char* name = "nmdp");
    static bool isTextureSet(const void* data, std::size_t size);
    void release();
    bool requestReleaseResource();
    void releaseResource();

    void bindMdlSet(const G3dModelSet& modelSet) override;
    void bind(const G3dModel& model) override;
    void bindTex(const G3dModel& model) override;
    void bindPltt(const G3dModel& model) override;
    void bindTexByName(const G3dModel& model, const char* name) override;
    void bindPlttByName(const G3dModel& model, const char* name) override;
    void releaseMdlSet(const G3dModelSet& modelSet) override;
    void release(const G3dModel& model) override;
    void releaseTex(const G3dModel& model) override;
    void releasePltt(const G3dModel& model) override;
    void releaseTexByName(const G3dModel& model, const char* name) override;
    void releasePlttByName(const G3dModel& model, const char* name) override;

    void onTransferred(u32 requestId) override;

    u32 flags() const { return m_flags; }
    bool isSetUp() const { return static_cast<bool>(m_texture); }
    const G3dTex& texture() const { return m_texture; }
    u32 texSize() const { return m_texSize; }
    u32 tex4x4Size() const { return m_tex4x4Size; }
    u32 plttSize() const { return m_plttSize; }

private:
    void requireSetUp() const;

    u32 m_texSize = 0;
    u32 m_tex4x4Size = 0;
    u32 m_plttSize = 0;
    u8* m_file = nullptr;
    std::size_t m_fileSize = 0;
    G3dFile* m_resourceFile = nullptr;
    TexVramKey* m_texKey = nullptr;
    TexVramKey* m_tex4x4Key = nullptr;
    u32 m_plttKey = 0;
    G3dTex m_texture;
    u32 m_flags = 0;
};

}  // namespace ds::sys3d
