// Writes the fuzz seeds: the test models as resource files. Run by hand when the format changes.
#include <cstdio>
#include <string>

#include "tests/platform/nitro/gfx3d/fixtures.h"

// Builds three small resource files with the fixture writers and saves them in the directory named
// by the first argument, or in the current one: a textured quad, a skinned model without a texture
// block, and both models together. It ends with code 1 at the first file it cannot create.
int main(int argc, char** argv)
{
    using namespace fixture3d;
    const std::string dir = argc > 1 ? argv[1] : ".";
    const TexDesc tex = QuadTexture();
    ModelDesc skinned = TexturedQuad();
    skinned.name = "skin";
    skinned.nodes.push_back(NodeDesc{"tip"});
    FixedMatrix43 id;
    Matrix43Identity(&id);
    skinned.envelopes = {id, id};
    // Command 9 mixes two terms, each weighted 128, into matrix slot 2; {3, 2} then names that
    // slot before the shape.
    skinned.sbc = Cat({{6 | 0x20, 0, 0, 0, 0}, {6 | 0x60, 1, 0, 2, 1, 0}, {9, 2, 2, 0, 0, 128, 1, 1, 128}, {7 | 0x20, 0, 3},
                       {8 | 0x40, 1, 3}, {3, 2}, sbc::Node(1, 1), sbc::Mat(0), sbc::Shape(0), sbc::End()});
    const struct {
        const char* name;
        std::vector<u8> bytes;
    } seeds[] = {
        {"quad.bmd", WriteResFile({TexturedQuad()}, &tex)},
        {"skin.bmd", WriteResFile({skinned}, nullptr)},
        {"two.bmd", WriteResFile({TexturedQuad(), skinned}, &tex)},
    };
    for (const auto& s : seeds) {
        FILE* f = std::fopen((dir + "/" + s.name).c_str(), "wb");
        if (!f) return 1;
        std::fwrite(s.bytes.data(), 1, s.bytes.size(), f);
        std::fclose(f);
    }
    return 0;
}
