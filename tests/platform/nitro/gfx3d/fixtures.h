// Test models built with the 3D resource writer: a unit cube, a textured quad with a
// 16-colour palette texture, and a two-joint skinned strip.
#pragma once

#include <vector>

#include "tools/gfx3d/gfx3d_writer.h"

namespace fixture3d {

using namespace gfx3dtool;

// Palette texture 8x8, 16 colours: the left half index 1, the right half index 2.
inline TexDesc QuadTexture()
{
    TexDesc t;
    TexImage img;
    img.name = "checker";
    img.param = (3u << 26);  // 16-colour palette, 8 x 8
    img.texels.resize(32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; x += 2) {
            const u8 lo = x < 4 ? 1 : 2, hi = (x + 1) < 4 ? 1 : 2;
            img.texels[y * 4 + x / 2] = static_cast<u8>(lo | (hi << 4));
        }
    t.textures.push_back(img);
    Palette p;
    p.name = "checker_pl";
    p.colours = std::vector<u16>(16, 0);
    p.colours[1] = 0x001F;  // red
    p.colours[2] = 0x03E0;  // green
    t.palettes.push_back(p);
    return t;
}

// One node, one material, one shape of one quad from (-1, -1) to (1, 1) at z = 0, with
// texture coordinates 0..8 texels.
inline ModelDesc TexturedQuad(u32 polyAttr = (31u << 16) | (3u << 6))
{
    ModelDesc m;
    m.name = "quad";
    m.nodes.push_back(NodeDesc{"root"});
    MaterialDesc mat;
    mat.name = "quad_mat";
    mat.polyAttr = polyAttr;
    mat.width = 8;
    mat.height = 8;
    m.materials.push_back(mat);
    DisplayList dl;
    dl.colour(0x7FFF).begin(1);
    dl.texCoord(0, 8 * 16).vertex(-4096, -4096, 0);
    dl.texCoord(8 * 16, 8 * 16).vertex(4096, -4096, 0);
    dl.texCoord(8 * 16, 0).vertex(4096, 4096, 0);
    dl.texCoord(0, 0).vertex(-4096, 4096, 0);
    dl.end();
    m.shapes.push_back({"quad_sh", dl.bytes()});
    m.texLinks.push_back({"checker", {0}});
    m.plttLinks.push_back({"checker_pl", {0}});
    m.sbc = Cat({{6, 0, 0, 0}, sbc::Node(0, 1), sbc::Mat(0), sbc::Shape(0), sbc::End()});
    m.vertexCount = 4;
    m.quadCount = 1;
    return m;
}

}  // namespace fixture3d
