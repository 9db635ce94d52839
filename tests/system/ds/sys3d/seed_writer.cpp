// Writes the seed files of the 3D set-file fuzz targets: seed_writer <tests/system/ds/sys3d>.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/system/ds/sys3d/anim/anim_fixture.h"
#include "tests/system/ds/sys3d/model/model_fixture.h"

namespace {
void Write(const std::string& path, const std::vector<u8>& bytes)
{
    // fopen creates the file or empties an existing one but makes no directories, so the seeds
    // folders must already exist. Binary mode keeps the bytes unchanged.
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
}  // namespace

int main(int argc, char** argv)
{
    // Without an argument the paths start at the current directory.
    const std::string root = argc > 1 ? argv[1] : ".";
    Write(root + "/model/seeds/quad_set.nmdp", fixture_sys3d::QuadSet());
    Write(root + "/model/seeds/texture_set.nmdp", fixture_sys3d::TextureSet());
    Write(root + "/model/seeds/untextured.nmdp", fixture_sys3d::QuadSet(1, false));
    sys3dtool::NtpkDesc t;
    // resize gives the value only to elements it adds; fields not set here keep the defaults of
    // the description.
    t.texels.resize(32, 0x21);
    t.palette.resize(16, 0x7FFF);
    Write(root + "/texture/seeds/checker.ntpk", sys3dtool::WriteNtpk(t));
    Write(root + "/anim/seeds/joint.namp", fixture_sys3d::JointNamp());
    Write(root + "/anim/seeds/motions.ncap", fixture_sys3d::Ncap({7, 8}));
    return 0;
}
