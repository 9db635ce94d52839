/*
 * Runs the life of one NMDP file's model: load() checks the header, opens the resource file inside
 * it and loads the model, and release() takes these down in reverse. The bind calls pass straight
 * to the model, but only while usable() holds. The caller's buffer is kept by pointer and is also
 * changed: load() sets a header flag in it, and releaseTexResource() shortens its heap block.
 */
#include "system/ds/sys3d/model/ds_sys3d_model_set.h"

#include "platform/base/panic.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/model/ds_sys3d_nmdp.h"

namespace ds::sys3d {
namespace {
constexpr const char* kSource = "system/ds/sys3d/ds_sys3d_model_set";
// m_loaded and m_model have room for one model, so raising this alone would let load() write past
// m_loaded.
constexpr u32 kMaxModels = 1;
}  // namespace

CModelSet::~CModelSet() { release(); }

void CModelSet::load(void* data, std::size_t size, const char* name)
{
    m_flags = FLAG_LOADED;
    m_current = 0;
    m_file = static_cast<u8*>(data);
    m_fileSize = data ? size : 0;
    const ByteSpan file(m_file, m_fileSize);
    if (!nmdp::HasSignature(file)) OS_PanicHalt(kSource, __LINE__, "Invalidate ModelCode NMDP!! (%s)", name ? name : "?");
    if (nmdp::Version(file) != nmdp::kVersion) OS_PanicHalt(kSource, __LINE__, "Invalidate ModelSet Version!! (%s)", name ? name : "?");
    const u32 count = nmdp::ModelCount(file);
    if (count > kMaxModels) OS_PanicHalt(kSource, __LINE__, "Registered Model MAX!!");
    nmdp::MarkRelocated(m_file, m_fileSize);
    // A file with no models is accepted: m_loaded[0] stays 0, so usable() is false and the bind
    // calls do nothing.
    if (count == 0) return;
    const ByteSpan res = nmdp::Resource(file);
    m_resourceFile = Emu3dOpenFile(const_cast<u8*>(res.data), res.size, name);
    if (!m_resourceFile) OS_PanicHalt(kSource, __LINE__, "bad 3D resource file in %s", name ? name : "?");
    for (u32 i = 0; i < count; ++i) {
        ++m_modelCount;
        m_loaded[i] = 1;
        m_model.load(m_resourceFile, i);
    }
}

// The model goes first, because its release looks up the model set through the resource file that
// is closed next. A second call does nothing more: m_current is -1, which also keeps it from
// indexing m_loaded, and the file pointer is null.
void CModelSet::release()
{
    if (m_current >= 0 && m_loaded[m_current]) m_model.release();
    if (m_resourceFile) Emu3dCloseFile(m_resourceFile);
    m_resourceFile = nullptr;
    m_flags = 0;
    m_current = -1;
    m_modelCount = 0;
    m_loaded[0] = 0;
    m_file = nullptr;
    m_fileSize = 0;
}

bool CModelSet::releaseTexResource()
{
    if (!(m_flags & FLAG_LOADED) || (m_flags & FLAG_TEX_RELEASED) || m_modelCount > kMaxModels || m_current < 0 ||
        !m_model.hasTexture())
        return false;
    m_flags |= FLAG_TEX_RELEASED;
    // The model's own textures have to be bound now, since the flag just set turns the later bind
    // calls into no-ops.
    m_model.rebindTexture();
    // The textures are decoded; the image bytes after the texel offset are no longer read.
    // (On this platform the heap cuts the block in place without freeing, so the file's
    // view stays whole and valid.)
    u32 texelOffset = 0;
    m_model.texture.bytes().readU32(20, texelOffset);
    // The length to keep is counted from the start of the NMDP file: a texture block 4096 bytes in
    // with a texel offset of 256 keeps 4352 bytes.
    const std::size_t keep = static_cast<std::size_t>(m_model.texture.bytes().data - m_file) + texelOffset;
    if (CHeap::resize_app(m_file, static_cast<u32>(keep)) == 0)
        OS_PanicHalt(kSource, __LINE__, "[ds::CHeap::resize_app()] failed!!\n");
    return true;
}

void CModelSet::bindPltt(ITexture* t)
{
    if (usable()) m_model.bindPltt(t);
}
void CModelSet::bindPlttByName(ITexture* t, const char* name)
{
    if (usable()) m_model.bindPlttByName(t, name);
}
void CModelSet::bindMdlSet(ITexture* t)
{
    if (usable()) m_model.bindMdlSet(t);
}
void CModelSet::bindTex(ITexture* t)
{
    if (usable()) m_model.bindTex(t);
}
void CModelSet::bindTexByName(ITexture* t, const char* name)
{
    if (usable()) m_model.bindTexByName(t, name);
}
void CModelSet::releasePltt()
{
    // Palettes are never bound apart from their textures on this platform.
}
void CModelSet::releaseMdlSetTextures()
{
    if (usable()) Emu3dReleaseMdlSet(Emu3dGetMdlSet(m_model.modelFile));
}

// Refused once FLAG_TEX_RELEASED is set, as the image bytes an upload starts from have been given
// up by then.
void CModelSet::uploadTexture()
{
    if (m_current >= 0 && m_loaded[m_current] && m_model.hasTexture() && !(m_flags & FLAG_TEX_RELEASED))
        m_model.uploadTexture(m_model.texture, true);
}

}  // namespace ds::sys3d
