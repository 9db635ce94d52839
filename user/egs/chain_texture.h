// A face pack held for one character: its texture sets, and the names of the model textures
// and palettes that its entries replace. Loaded from "<name>.face.lz" in an open archive,
// at once or through the divided file loader.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_file_data.h"
#include "system/ds/sys3d/model/ds_sys3d_model_set.h"
#include "system/ds/sys3d/model/ds_sys3d_model_texture.h"
#include "user/egs/face_pack.h"

namespace ds::fs {
class CMassFile;
}

namespace sys {

class NHChainTexData : public ds::fs::RequestObject::NotifyHandler {
public:
    void notify(u32 failed) override
    {
        if (failed == 0) done = 1;
    }
    u8 reading = 0;
    u8 done = 1;
};

class ChainTextureManager {
public:
    ChainTextureManager() = default;
    ~ChainTextureManager() { release(); }
    ChainTextureManager(const ChainTextureManager&) = delete;
    ChainTextureManager& operator=(const ChainTextureManager&) = delete;

    bool load(ds::fs::CMassFile* mass, const char* name);
    bool loadAsync(ds::fs::CMassFile* mass, const char* name);
    // Sets the pack up from the completed asynchronous read.
    bool finishAsync();
    // Takes the data (a heap block, or the asynchronous file's data) as the pack.
    bool setupPack(void* data, u32 size);
    bool bindTexel(ds::sys3d::CModelSet* modelSet, u32 entry, const char* name);
    bool bindPltt(ds::sys3d::CModelSet* modelSet, u32 entry, const char* name);
    void release();
    void releaseFile() { m_file.release(); }
    bool isLoaded() const { return m_data != nullptr; }
    bool isReading() const { return m_handler.reading != 0; }
    bool isReadDone() const { return m_handler.done != 0; }
    void clearReading() { m_handler.reading = 0; }
    void clear();
    u32 count() const { return m_count; }

private:
    bool checkBind(ds::sys3d::CModelSet* modelSet, u32 entry) const;
    void freeData();

    u32 m_count = 0;
    u8* m_data = nullptr;
    u32 m_size = 0;
    bool m_ownBlock = false;  // the data are a heap block of ours, not the file's
    egs::FacePackView m_view;
    ds::sys3d::CModelTexture* m_textures = nullptr;
    NHChainTexData m_handler;
    ds::CFileData m_file;
};

}  // namespace sys
