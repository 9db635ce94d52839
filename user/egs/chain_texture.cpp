/*
 * Finds a face pack in an open archive, reads it at once or in the background, and turns each pack
 * entry into a texture set that can be bound to a model's textures by name. Both ways of loading
 * meet in setupPack; the background way gets there only when the owner sees isReadDone and calls
 * finishAsync. The texture sets are set up on addresses inside the pack data, so release takes
 * them down before the data. m_ownBlock tells whether those data are a heap block to free or
 * belong to m_file.
 */
#include "user/egs/chain_texture.h"

#include <cstdio>
#include <new>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/utility/ds_packfile.h"
#include "user/egs/egs_log.h"

namespace sys {

namespace {
constexpr const char* kSrc = "user\\egs\\texture_mng";

int FindEntry(ds::fs::CMassFile* mass, const char* name)
{
    char entryName[64];
    const int n = std::snprintf(entryName, sizeof entryName, "%s.face.lz", name);
    // snprintf returns the length it wanted, so a name that would not fit in 64 bytes counts as
    // not found instead of matching a cut name.
    const int index = (n > 0 && n < static_cast<int>(sizeof entryName) && mass && mass->isOpen())
                          ? mass->getIndex(entryName)
                          : -1;
    if (index < 0) egs::Log("ChainTexDataFile[ %s ] not found\n", entryName);
    return index;
}
}  // namespace

bool ChainTextureManager::load(ds::fs::CMassFile* mass, const char* name)
{
    release();
    const int index = FindEntry(mass, name);
    if (index < 0) return false;
    ds::MassArchiver archiver;
    ds::CompressInfo info = {};
    if (archiver.prepare(&info, mass, index) != ds::ARCHIVER_OK || info.size == 0) {
        archiver.close();
        return false;
    }
    void* block = ds::CHeap::alloc_app(info.size);
    if (archiver.extract(block, info.size) != ds::ARCHIVER_FINISHED) {
        archiver.close();
        ds::CHeap::free_app(block);
        return false;
    }
    archiver.close();
    // Set before setupPack, whose failure path releases the pack and frees the block only when
    // this flag is set.
    m_ownBlock = true;
    return setupPack(block, info.size);
}

bool ChainTextureManager::loadAsync(ds::fs::CMassFile* mass, const char* name)
{
    const int index = FindEntry(mass, name);
    if (index < 0) return false;
    const u16 group = ds::CHeap::get_group_id_app();
    // The heap group is changed only around the call that starts the read and is put back before
    // the result is looked at, so a failed start leaves it unchanged too.
    ds::CHeap::set_group_id_app(147);
    const bool started = m_file.loadFromMassAsync(mass, index, 1, &m_handler);
    ds::CHeap::set_group_id_app(group);
    if (!started) return false;
    m_handler.reading = 1;
    m_handler.done = 0;
    return true;
}

bool ChainTextureManager::finishAsync()
{
    m_handler.reading = 0;
    // done stays 0 after a failed read, since notify sets it only for failed == 0.
    if (!m_handler.done || !m_file.data()) return false;
    m_ownBlock = false;
    return setupPack(m_file.data(), m_file.size());
}

bool ChainTextureManager::setupPack(void* data, u32 size)
{
    m_data = static_cast<u8*>(data);
    m_size = size;
    egs::FacePackView view;
    if (!egs::ParseFacePack(ByteSpan(data, size), &view)) {
        release();
        return false;
    }
    m_view = view;
    m_count = view.textureCount;
    // An empty pack counts as loaded; checkBind then refuses every entry, because any entry >= 0.
    if (m_count == 0) return true;
    void* mem = ds::CHeap::alloc_app(static_cast<u32>(sizeof(ds::sys3d::CModelTexture) * m_count));
    if (!mem) ORV_PANIC(kSrc, "Failed Alloc Pack Heap.");
    m_textures = static_cast<ds::sys3d::CModelTexture*>(mem);
    // alloc_app gives raw memory, so each set is constructed in place and release must call the
    // destructor by hand.
    for (u32 i = 0; i < m_count; ++i) new (&m_textures[i]) ds::sys3d::CModelTexture();
    for (u32 i = 0; i < m_count; ++i) {
        void* entry = const_cast<void*>(ds::PackFile::getEntry(view.pack.data, view.pack.size, i));
        const u32 entrySize = ds::PackFile::getEntrySize(view.pack.data, view.pack.size, i);
        m_textures[i].setup(entry, entrySize, true, "face");
    }
    return true;
}

bool ChainTextureManager::checkBind(ds::sys3d::CModelSet* modelSet, u32 entry) const
{
    if (!m_data) {
        egs::Log("Not Load PackFile.\n");
        return false;
    }
    if (!modelSet) {
        egs::Log("ModelSet Is Null.\n");
        return false;
    }
    if (entry >= m_count) {
        egs::Log("Specify Invalidate Index.\n");
        return false;
    }
    return true;
}

bool ChainTextureManager::bindTexel(ds::sys3d::CModelSet* modelSet, u32 entry, const char* name)
{
    if (!checkBind(modelSet, entry)) return false;
    if (name) {
        modelSet->bindTexByName(&m_textures[entry], name);
        return true;
    }
    char buf[egs::FacePackLayout::kNameSize + 1];
    // With no name given, the one entry is bound to every texel name listed in the pack.
    for (u32 i = 0; i < m_view.texelNames; ++i) {
        egs::FacePackName(m_view.texelTable, i, buf);
        modelSet->bindTexByName(&m_textures[entry], buf);
    }
    return true;
}

bool ChainTextureManager::bindPltt(ds::sys3d::CModelSet* modelSet, u32 entry, const char*)
{
    // The palette bind by name is a hook that does nothing on this platform.
    return checkBind(modelSet, entry);
}

void ChainTextureManager::freeData()
{
    if (m_file.data()) {
        m_file.release();
    } else if (m_data && m_ownBlock) {
        ds::CHeap::free_app(m_data);
    }
    m_data = nullptr;
    m_size = 0;
    m_ownBlock = false;
}

void ChainTextureManager::release()
{
    if (m_textures) {
        for (u32 i = 0; i < m_count; ++i) {
            m_textures[i].release();
            m_textures[i].~CModelTexture();
        }
        ds::CHeap::free_app(m_textures);
        m_textures = nullptr;
    }
    freeData();
    clear();
}

void ChainTextureManager::clear()
{
    m_count = 0;
    m_data = nullptr;
    m_size = 0;
    m_view = {};
    m_textures = nullptr;
}

}  // namespace sys
