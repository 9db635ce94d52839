// Writes the seed files of the staging fuzz targets: egs_seed_writer <tests/user/egs>.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/staging/staging_writer.h"

namespace {
// Builds small staging files in memory with the tool writers and saves them as starting inputs for
// fuzz targets. Each seed goes from a description or a generated model through a writer to a byte
// vector, which Write stores under the root given on the command line. The seeds mix well-formed
// files with archive entries that are empty, raw or impossible to expand.
void Write(const std::string& path, const std::vector<u8>& bytes)
{
    // A path that cannot be opened is skipped without a message. fopen creates no directories, so
    // the seeds_ directories must already exist under the root.
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
}  // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : ".";
    stagetool::FacePackDesc face;
    face.texelNames = {"tex", "eye"};
    face.paletteNames = {"tex_pl"};
    face.textures = {stagetool::SolidTextureSet(0x001F), stagetool::SolidTextureSet(0x03E0, 4)};
    Write(root + "/seeds_face/two.face", stagetool::WriteFacePack(face));
    stagetool::StageProfileDesc profile;
    profile.columns = 4;
    profile.rows = 3;
    profile.originColumn = 1;
    profile.originRow = 1;
    profile.wrap = 1;
    // One value per cell: 4 columns x 3 rows = 12.
    profile.cells = {0, 0, 2, 0, 0, 1, 0, 0, 4, 0, 0, 3};
    Write(root + "/seeds_profile/four_by_three.stgprf", stagetool::WriteStageProfile(profile));
    Write(root + "/seeds_chip/flat.pack",
          stagetool::WriteChipPack(stagetool::FlatQuadModel(0x7C00, 2048, 0), {}, stagetool::FlatFloorCollision(2048)));
    Write(root + "/seeds_palette/sixteen_colours.ntxp", stagetool::SolidTextureSet(0x001F, 16));
    Write(root + "/seeds_palette/four_colours.ntxp", stagetool::SolidTextureSet(0x7C00, 4));
    Write(root + "/seeds_palette/sixty_four_colours.ntxp", stagetool::SolidTextureSet(0x03E0, 64));
    orvtool::MassWriter mass;
    mass.add("p001.nmdp.lz", orvtool::LzCompress(stagetool::FlatQuadModel(0x001F, 4096, 4096)));
    mass.add("p001.ntxp", stagetool::SolidTextureSet(0x03E0, 16));
    // These two carry the .lz ending without having gone through LzCompress: one has no bytes at
    // all, the other four plain bytes.
    mass.add("empty.lz", {});
    mass.add("raw.lz", {1, 2, 3, 4});
    Write(root + "/seeds_entry_pick/model_texture_and_damaged.dat", mass.build());
    // Entries of the difference filter, which no load can expand: once as a packed entry and
    // once, first in the archive, as the loose file that takes an entry's place.
    std::vector<u8> diff = orvtool::LzHeader(16, 0x80);
    // Pads the entry to 24 bytes in total; only the added bytes become 0x11, and the header stays
    // as written.
    diff.resize(24, 0x11);
    orvtool::MassWriter filtered;
    filtered.add("d.lz", diff);
    filtered.add("p001.nmdp.lz", orvtool::LzCompress(stagetool::FlatQuadModel(0x7C00, 2048, 2048)));
    filtered.add("inner.lz", diff);
    Write(root + "/seeds_entry_pick/difference_filter.dat", filtered.build());
    return 0;
}
