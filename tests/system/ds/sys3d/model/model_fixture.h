// NMDP model sets and texture sets built with the writers: the textured quad of the 3D
// library's tests, its texture block, and a second texture set whose "checker" texture is
// blue and yellow in place of red and green.
#pragma once

#include <cstring>
#include <vector>

#include "tests/platform/nitro/gfx3d/fixtures.h"
#include "tools/sys3d/sys3d_writer.h"

namespace fixture_sys3d {

inline std::vector<u8> QuadSet(u8 modelCount = 1, bool withTexture = true)
{
    const gfx3dtool::TexDesc tex = fixture3d::QuadTexture();
    sys3dtool::NmdpDesc d;
    d.modelCount = modelCount;
    d.resourceFile = gfx3dtool::WriteResFile({fixture3d::TexturedQuad()}, withTexture ? &tex : nullptr);
    return sys3dtool::WriteNmdp(d);
}

inline gfx3dtool::TexDesc OtherTexture()
{
    gfx3dtool::TexDesc t = fixture3d::QuadTexture();
    t.palettes[0].colours[1] = 0x7C00;  // blue
    t.palettes[0].colours[2] = 0x03FF;  // yellow
    return t;
}

inline std::vector<u8> TextureSet(const gfx3dtool::TexDesc& t = OtherTexture())
{
    sys3dtool::NmdpDesc d;
    d.modelCount = 0;
    d.flags = 4;
    d.resourceFile = gfx3dtool::WriteResFile({}, &t);
    return sys3dtool::WriteNmdp(d);
}

inline u32 Word(const std::vector<u8>& b, std::size_t at)
{
    u32 v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

}  // namespace fixture_sys3d
