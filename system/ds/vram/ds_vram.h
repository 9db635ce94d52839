// The sizes a scene asks of the texture and palette VRAM managers. Texture memory itself is
// not managed on the PC (textures live in the texture cache); the sizes and the set-up and
// release pairing are kept.
#pragma once

#include "platform/base/types.h"

namespace ds {

// The handheld's default VRAM bank assignment; nothing to do on the PC.
void setupVramBanks();

}  // namespace ds

class CVram {
public:
    static CVram& instance();

    // A second set-up without a release is fatal.
    void setupTexVramMng(u32 size, u32 size4x4, u32 keyCount, u32 flags);
    void setupPlttVramMng(u32 size, u32 keyCount, u32 flags);
    void releaseTexVramMng();
    void releasePlttVramMng();

    u32 texSize() const { return m_texSize; }
    u32 tex4x4Size() const { return m_tex4x4Size; }
    u32 plttSize() const { return m_plttSize; }
    u32 texKeyCount() const { return m_texKeyCount; }
    u32 plttKeyCount() const { return m_plttKeyCount; }
    bool isTexSetUp() const { return m_texWork != nullptr; }
    bool isPlttSetUp() const { return m_plttWork != nullptr; }

private:
    u32 m_texSize = 0;
    u32 m_tex4x4Size = 0;
    u32 m_plttSize = 0;
    u32 m_texKeyCount = 0;
    u32 m_plttKeyCount = 0;
    void* m_texWork = nullptr;
    void* m_plttWork = nullptr;
};
