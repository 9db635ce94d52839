// Fades of character models toward grey and back: each record blends its texture's palette
// toward each colour's own grey over a number of frames. The field keeps one list of 16
// records; it steps the list once a frame and then applies the changed palettes.
#pragma once

#include <functional>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/gfx3d/model_res.h"

namespace evt {

struct GreyFadeRecord {
    u8 active = 0;
    u8 dirty = 0;
    G3dTex texture;
    G3dModel model;
    u16 frame = 0;
    u16 duration = 0;
    u16 startLevel = 0;  // percent grey: 0 unchanged, 100 fully grey
    u16 endLevel = 0;
    u16 currentLevel = 0;
    u16* palette = nullptr;  // the texture's colour count entries
    u32 colourCount = 0;
};

class GreyFadeList {
public:
    static constexpr s32 kFieldRecords = 16;
    // How a changed palette reaches the model (the model's textures are decoded again).
    using ReplaceFn = std::function<void(const G3dTex&, const G3dModel&, ByteSpan)>;

    GreyFadeList() = default;
    ~GreyFadeList() { destroy(); }
    GreyFadeList(const GreyFadeList&) = delete;
    GreyFadeList& operator=(const GreyFadeList&) = delete;

    // The field's list.
    static GreyFadeList& field();

    void create(s32 count);
    // Takes the first idle record. Nothing happens when all are busy, when the list has no
    // records, or when the texture is null or holds no palette inside its bytes.
    void add(const G3dModel& model, const G3dTex& texture, u16 duration, u16 startLevel, u16 endLevel);
    void update();
    // Hands every dirty palette on and empties records that have finished.
    void apply(const ReplaceFn& replace = defaultReplace());
    void destroy();
    // Drops the fades of a model that is about to go (its palette is not applied again), or
    // of every model (the map's characters and stage are released).
    void forgetModel(const G3dModel& model);
    void forgetAll();

    s32 count() const { return m_count; }
    const GreyFadeRecord& record(s32 i) const { return m_records[i]; }

    // One colour at a grey level (0-100).
    static u16 greyColour(u16 colour, s32 level);

private:
    static const ReplaceFn& defaultReplace();
    void empty(GreyFadeRecord& r);
    void recompute(GreyFadeRecord& r, s32 level);

    GreyFadeRecord* m_records = nullptr;
    s32 m_count = 0;
};

// Where a texture block keeps its palette colours: the byte range in the file's bytes, or
// false when the block's numbers point outside them.
bool greyFadePaletteRange(const G3dTex& texture, u32* offset, u32* bytes);

}  // namespace evt
