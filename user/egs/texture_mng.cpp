/*
 * Keeps character textures in a fixed pool of slots, handed out by index and counted by use. A
 * load claims the first free slot, reads the file and sets the texture up, at once or, for an
 * asynchronous read, later in NHTextureData::notify. Callers owe one release for each successful
 * load, find-or-load or addRef, and the last one empties the slot. The file stays in the entry,
 * which lets restoreVram set the texture up again after releaseVram.
 */
#include "user/egs/texture_mng.h"

#include <cstdio>
#include <cstring>

#include "system/ds/device/file/ds_file.h"
#include "user/egs/egs_log.h"

using ds::sys3d::CModelTexture;

void NHTextureData::notify(u32 failed)
{
    // A failed read leaves done at 0, so isReady stays false while the entry still holds its slot
    // until it is released.
    if (failed != 0 || !entry) return;
    done = 1;
    // An entry released while its read was pending sets nothing up.
    if (!entry->inUse) return;
    // A file that is not a texture set stays unset-up, so the entry never becomes ready.
    if (!CModelTexture::isTextureSet(entry->file.data(), entry->file.size())) return;
    entry->texture.setup(entry->file.data(), entry->file.size(), divided != 0, entry->name);
}

s32 CTextureDataMng::load(const char* name, bool async)
{
    s32 index = -1;
    for (s32 i = 0; i < kEntryCount; ++i) {
        if (!m_entries[i].inUse) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        egs::Log("TextureData is full!!\n");
        return -1;
    }
    TextureEntry& e = m_entries[index];
    char path[TextureEntry::kNameBytes + 16];
    // The buffer has 80 bytes and the suffix takes 8 characters, so a name of up to 71 fits with
    // the terminator; a longer one is refused rather than cut.
    const int n = std::snprintf(path, sizeof path, "%s.ntxp.lz", name);
    if (n < 0 || n >= static_cast<int>(sizeof path) || !egs::CopyName(e.name, sizeof e.name, name) ||
        ds::g_File.getFileSize(path) == 0) {
        // The name may already have been copied into the slot, so it is wiped although the slot
        // was not yet in use.
        clearEntry(e);
        return -1;
    }
    if (async) {
        // The handler is filled in before the read is requested, because notify works from these
        // fields.
        e.handler.divided = 1;
        e.handler.done = 0;
        e.handler.entry = &e;
        if (!e.file.loadAsync(path, 1, &e.handler) || e.file.size() == 0) {
            egs::Log("TextureDataFile not found\n");
            clearEntry(e);
            return -1;
        }
    } else {
        if (!e.file.load(path, 1) || e.file.size() == 0) {
            egs::Log("TextureDataFile not found\n");
            clearEntry(e);
            return -1;
        }
        if (!CModelTexture::isTextureSet(e.file.data(), e.file.size())) {
            egs::Log("TextureDataFile not found\n");
            clearEntry(e);
            return -1;
        }
        e.handler.done = 1;
        e.texture.setup(e.file.data(), e.file.size(), false, e.name);
    }
    e.inUse = 1;
    e.useCount = 1;
    // Counts file bytes, not texture memory; release takes the same size off again.
    m_total += e.file.size();
    return index;
}

s32 CTextureDataMng::find(const char* name) const
{
    // load does not look for duplicates, so two slots can share a name; the lowest index wins.
    for (s32 i = 0; i < kEntryCount; ++i) {
        if (m_entries[i].inUse && std::strcmp(m_entries[i].name, name) == 0) return i;
    }
    return -1;
}

s32 CTextureDataMng::findOrLoad(const char* name, bool async)
{
    const s32 index = find(name);
    if (index >= 0) {
        ++m_entries[index].useCount;
        return index;
    }
    return load(name, async);
}

s32 CTextureDataMng::findOrLoadByPath(const char* name, const char* path, bool async)
{
    // The path is compared with the stored names first, then the name; on a miss the file is
    // loaded and stored under the name.
    s32 index = find(path);
    if (index < 0) index = find(name);
    if (index >= 0) {
        ++m_entries[index].useCount;
        return index;
    }
    return load(name, async);
}

void CTextureDataMng::clearEntry(TextureEntry& e)
{
    e.texture.release();
    e.file.release();
    e.inUse = 0;
    e.useCount = 0;
    std::memset(e.name, 0, sizeof e.name);
    // At rest done is 1 and the use count 0, as in a new entry. The handler keeps its entry
    // pointer, so notify relies on inUse to ignore a cleared slot.
    e.handler.done = 1;
    e.handler.divided = 0;
}

void CTextureDataMng::release(s32 index)
{
    if (!valid(index)) return;
    TextureEntry& e = m_entries[index];
    if (e.useCount == 0) {
        egs::Log("Nobady uses this TextureData!!\n");
        return;
    }
    if (!e.inUse) {
        egs::Log("This TextureData has not setuped!!\n");
        return;
    }
    // After a load and one findOrLoad the count is 2: the first release leaves 1 and keeps the
    // texture, the second reaches 0 and clears the slot.
    if (--e.useCount != 0) return;
    // Held at 0, since the unsigned total would wrap if the size were larger.
    m_total -= e.file.size() <= m_total ? e.file.size() : m_total;
    clearEntry(e);
}

bool CTextureDataMng::addRef(s32 index)
{
    if (!valid(index) || !m_entries[index].inUse) return false;
    ++m_entries[index].useCount;
    return true;
}

CModelTexture* CTextureDataMng::getEntry(s32 index)
{
    return valid(index) && m_entries[index].inUse ? &m_entries[index].texture : nullptr;
}

bool CTextureDataMng::isReady(s32 index) const
{
    // done alone is not enough: it is also set for a file that is no texture set, and before a
    // divided upload has finished.
    return valid(index) && m_entries[index].inUse && m_entries[index].handler.done &&
           (m_entries[index].texture.flags() & CModelTexture::FLAG_UPLOADED) != 0;
}

bool CTextureDataMng::isImageReleased(s32 index) const
{
    return valid(index) && (m_entries[index].texture.flags() & CModelTexture::FLAG_IMAGE_RELEASED) != 0;
}

bool CTextureDataMng::releaseVram(s32 index)
{
    // Without its image data the texture could not be set up again by restoreVram, so it is left
    // in place. On success the name, file and use count stay as they were.
    if (!valid(index) || !m_entries[index].inUse || isImageReleased(index)) return false;
    m_entries[index].texture.release();
    return true;
}

bool CTextureDataMng::restoreVram(s32 index, bool divided)
{
    if (!valid(index) || !m_entries[index].inUse || isImageReleased(index)) return false;
    TextureEntry& e = m_entries[index];
    e.texture.setup(e.file.data(), e.file.size(), divided, e.name);
    return true;
}

void CTextureDataMng::reset()
{
    // Clears the slots whatever their use counts, so indices handed out earlier no longer refer to
    // a loaded texture.
    for (TextureEntry& e : m_entries) clearEntry(e);
    m_total = 0;
}
