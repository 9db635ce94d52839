// The four resource files of one viewer character, each a whole file in one application-heap
// block: model (.nmdp), texture (.ntxp), joint animation (.ncap), material animation (.namp).
// A file whose path has a "." component that is exactly "lz" is decompressed on load.
#pragma once

#include "platform/base/types.h"
#include "user/viewer/def/chara_definition.h"

namespace kgs::vs {

// True when one of the path's components cut at "." is exactly "lz".
bool IsCompressedPath(const char* path);

class CharaResource {
public:
    CharaResource() = default;
    ~CharaResource() { release(); }
    CharaResource(const CharaResource&) = delete;
    CharaResource& operator=(const CharaResource&) = delete;

    bool loadModel(const char* path) { return load(kSectionModel, path); }
    bool loadTexture(const char* path) { return load(kSectionTexture, path); }
    bool loadJointAnimation(const char* path) { return load(kSectionJointAnimation, path); }
    bool loadMaterialAnimation(const char* path) { return load(kSectionMaterialAnimation, path); }
    // Loads one slot; a filled slot is released first.
    bool load(CharaSection slot, const char* path);
    void release();

    u32 slotSize(CharaSection s) const { return m_sizes[s]; }
    void* model() const { return m_slots[kSectionModel]; }
    void* texture() const { return m_slots[kSectionTexture]; }
    void* jointAnimation() const { return m_slots[kSectionJointAnimation]; }
    void* materialAnimation() const { return m_slots[kSectionMaterialAnimation]; }

private:
    void empty(CharaSection s);

    void* m_slots[kSectionCount] = {};
    u32 m_sizes[kSectionCount] = {};
};

}  // namespace kgs::vs
