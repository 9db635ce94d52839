/*
 * Uploads the texture block of a texture-only NMDP file under keys of its own and lends it to
 * models through the bind calls, which halt if setup() has not run. A direct upload is complete
 * when setup() returns; a divided one is queued, and onTransferred() marks its end. Giving up the
 * image bytes has to wait for that mark, so an early request is kept as a flag and carried out in
 * the callback. release() returns the keys and clears the state, after which setup() can run
 * again.
 */
#include "system/ds/sys3d/model/ds_sys3d_model_texture.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/model/ds_sys3d_nmdp.h"

namespace ds::sys3d {
namespace {
constexpr const char* kSource = "system/ds/sys3d/ds_sys3d_model_texture";
}  // namespace

CModelTexture::~CModelTexture() { release(); }

// Makes the same three tests that setup() treats as fatal, but only reports the result, so a
// caller can tell the kinds of file apart first. Flags of 5 pass, as bit 2 is set; flags of 1 do
// not.
bool CModelTexture::isTextureSet(const void* data, std::size_t size)
{
    const ByteSpan file(data, size);
    return nmdp::HasSignature(file) && nmdp::Version(file) == nmdp::kVersion &&
           (nmdp::Flags(file) & nmdp::FLAG_TEXTURE_SET) != 0;
}

void CModelTexture::setup(void* data, std::size_t size, bool divided, const char* name)
{
    // A valid m_texture is the mark of a finished set-up; release() clears it.
    if (m_texture) {
        std::printf("CModelTexture has finished to setup already!!");
        return;
    }
    m_file = static_cast<u8*>(data);
    m_fileSize = data ? size : 0;
    const ByteSpan file(m_file, m_fileSize);
    if (!nmdp::HasSignature(file)) OS_PanicHalt(kSource, __LINE__, "Invalidate ModelCode NMDP!! (%s)", name ? name : "?");
    if (nmdp::Version(file) != nmdp::kVersion) OS_PanicHalt(kSource, __LINE__, "Invalidate ModelSet Version!! (%s)", name ? name : "?");
    if (!(nmdp::Flags(file) & nmdp::FLAG_TEXTURE_SET)) OS_PanicHalt(kSource, __LINE__, "Invalidate Texture Data!! (%s)", name ? name : "?");
    nmdp::MarkRelocated(m_file, m_fileSize);
    const ByteSpan res = nmdp::Resource(file);
    m_resourceFile = Emu3dOpenFile(const_cast<u8*>(res.data), res.size, name);
    const G3dTex tex = NNS_G3dGetTex(m_resourceFile);
    if (!tex) {
        Emu3dCloseFile(m_resourceFile);
        m_resourceFile = nullptr;
        OS_PanicHalt(kSource, __LINE__, "NNS_G3dGetTex Failed!! (%s)", name ? name : "?");
    }
    m_texSize = Emu3dTexGetRequiredSize(tex);
    m_tex4x4Size = Emu3dTex4x4GetRequiredSize(tex);
    m_plttSize = Emu3dPlttGetRequiredSize(tex);
    std::printf("[Befor]$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$\n");
    m_texKey = NNS_GfdAllocLnkTexVram(m_texSize, false, 0);
    // Allocated only when the block has 4x4 texels; otherwise the key stays null and the check
    // below lets it pass.
    if (m_tex4x4Size != 0) m_tex4x4Key = NNS_GfdAllocLnkTexVram(m_tex4x4Size, true, 0);
    m_plttKey = 1;  // palette keys are always granted on this platform
    std::printf("[After]$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$\n");
    if (!m_texKey) OS_PanicHalt(kSource, __LINE__, "NNS_GfdAllocLnkTexVram() failed!!\n");
    if (m_tex4x4Size != 0 && !m_tex4x4Key) OS_PanicHalt(kSource, __LINE__, "NNS_GfdAllocLnkTexVram() 4x4 failed!!\n");
    if (!m_plttKey) OS_PanicHalt(kSource, __LINE__, "NNS_GfdAllocLnkPlttVram() failed!!\n");
    Emu3dTexSetTexKey(tex, m_texKey, m_tex4x4Key);
    // Stored before the transfer is requested, because releaseResource(), which the callback may
    // run, returns early without it.
    m_texture = tex;
    if (!divided) {
        Emu3dTexPrepareRecords(tex, 0);
        m_flags |= FLAG_UPLOADED;
    } else {
        // The records are prepared at once here too; what differs is that FLAG_UPLOADED is left to
        // onTransferred().
        Emu3dTexPrepareRecords(tex, 0);
        TexDivideLoader::instance().tdlLoadTexResourceRequest(tex, this);
    }
}

// Carries out a release asked for during the transfer. Setting FLAG_UPLOADED makes later requests
// act at once.
void CModelTexture::onTransferred(u32)
{
    if (m_flags & FLAG_RELEASE_REQUESTED) releaseResource();
    m_flags |= FLAG_UPLOADED;
}

// True means the request was taken, not that the bytes are already back: before the upload ends
// only the flag is set.
bool CModelTexture::requestReleaseResource()
{
    if (!(m_flags & FLAG_UPLOADED))
        m_flags |= FLAG_RELEASE_REQUESTED;
    else
        releaseResource();
    return true;
}

// Does nothing without a texture or after the first cut. It does not look at FLAG_UPLOADED;
// requestReleaseResource() is the call that waits for the transfer.
void CModelTexture::releaseResource()
{
    if ((m_flags & FLAG_IMAGE_RELEASED) || !m_texture) return;
    u32 texelOffset = 0;
    m_texture.bytes().readU32(20, texelOffset);
    // Counted from the start of the file: a block at 0x40 with a texel offset of 0x200 keeps 0x240
    // bytes.
    const std::size_t keep = static_cast<std::size_t>(m_texture.bytes().data - m_file) + texelOffset;
    // The heap cuts the block in place; nothing is freed on this platform, so the texture
    // block's view stays valid.
    if (CHeap::resize_app(m_file, static_cast<u32>(keep)) == 0)
        OS_PanicHalt(kSource, __LINE__, "[CModelTexture::releaseResource()] failed!!\n");
    m_flags |= FLAG_IMAGE_RELEASED;
}

void CModelTexture::release()
{
    // Lets the destructor run after an explicit release() without freeing the keys again.
    if (!m_texture) return;
    // A transfer still queued must not call back into a released object.
    TexDivideLoader::instance().tdlForgetHandler(this);
    TexVramKey* k = nullptr;
    TexVramKey* k4 = nullptr;
    // The block gives up its keys before they are freed below. The returned values are not used,
    // as the members hold the keys to free.
    Emu3dTexReleaseTexKey(m_texture, &k, &k4);
    for (TexVramKey* key : {m_texKey, m_tex4x4Key})
        if (key && NNS_GfdFreeTexVram(key) != 0) OS_PanicHalt(kSource, __LINE__, "NNS_GfdFreeTexVram Failed!!\n");
    Emu3dCloseFile(m_resourceFile);
    m_resourceFile = nullptr;
    m_texture = {};
    m_texSize = m_tex4x4Size = m_plttSize = 0;
    m_file = nullptr;
    m_fileSize = 0;
    m_texKey = m_tex4x4Key = nullptr;
    m_plttKey = 0;
    m_flags = 0;
}

void CModelTexture::requireSetUp() const
{
    if (!m_texture) OS_PanicHalt(kSource, __LINE__, "CModelTexture has not finished to setup!!");
}

void CModelTexture::bindMdlSet(const G3dModelSet& modelSet)
{
    requireSetUp();
    if (!NNS_G3dBindMdlSet(modelSet, m_texture)) OS_PanicHalt(kSource, __LINE__, "NNS_G3dBindMdlSet Failed!!");
}

// Both halves check the set-up and the result for themselves, so a failure in either is fatal.
void CModelTexture::bind(const G3dModel& model)
{
    bindTex(model);
    bindPltt(model);
}

void CModelTexture::bindTex(const G3dModel& model)
{
    requireSetUp();
    if (!NNS_G3dBindMdlTex(model, m_texture)) OS_PanicHalt(kSource, __LINE__, "NNS_G3dBindMdlTex Failed!!");
}

void CModelTexture::bindPltt(const G3dModel& model)
{
    requireSetUp();
    if (!NNS_G3dBindMdlPltt(model, m_texture)) OS_PanicHalt(kSource, __LINE__, "NNS_G3dBindMdlPltt Failed!!");
}

// Unlike bindTex(), no result is checked here after the call.
void CModelTexture::bindTexByName(const G3dModel& model, const char* name)
{
    requireSetUp();
    const Name16 n = MakeName16(name);
    Emu3dBindMdlTexByName(model, m_texture, &n);
}

// No palette is bound by name; only the set-up check remains, so a call made too early still
// halts.
void CModelTexture::bindPlttByName(const G3dModel&, const char*) { requireSetUp(); }

void CModelTexture::releaseMdlSet(const G3dModelSet& modelSet)
{
    requireSetUp();
    Emu3dReleaseMdlSet(modelSet);
}

// Takes textures off a borrowing model and leaves this object's keys and file alone, unlike
// release() without arguments.
void CModelTexture::release(const G3dModel& model)
{
    releaseTex(model);
    releasePltt(model);
}

void CModelTexture::releaseTex(const G3dModel& model)
{
    requireSetUp();
    Emu3dReleaseMdlTex(model);
}

void CModelTexture::releasePltt(const G3dModel&) { requireSetUp(); }

// The name is turned into the same Name16 form as in bindTexByName(), so one string serves for
// both calls.
void CModelTexture::releaseTexByName(const G3dModel& model, const char* name)
{
    requireSetUp();
    const Name16 n = MakeName16(name);
    Emu3dReleaseMdlTexByName(model, &n);
}

void CModelTexture::releasePlttByName(const G3dModel&, const char*) { requireSetUp(); }

}  // namespace ds::sys3d
