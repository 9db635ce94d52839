#include "tools/orv-mkdata/sample_tree.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"

namespace orvtool {

namespace {
std::vector<u8> Text(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }
}  // namespace

bool MakeSampleTree(const std::string& dir)
{
    namespace stdfs = std::filesystem;
    std::error_code ec;
    const stdfs::path root(dir);
    for (const char* sub : {"files", "sound", "en.lproj", "files/SOUND/BGM", "files/SOUND/SE", "files/SOUND/VOICE"}) {
        stdfs::create_directories(root / sub, ec);
        if (ec) return false;
    }
    const std::string files = (root / "files").string() + "/";

    // A loose file, its compressed twin and an archive holding both kinds of entry.
    const std::vector<u8> readme = Text("Orvane sample data tree.\n");
    bool ok = WriteBytes(files + "sample.txt", readme);
    ok = ok && WriteBytes(files + "sample.txt.lz", LzCompress(readme));
    MassWriter mass;
    mass.add("plain.bin", Text("plain entry\n"));
    mass.add("packed.bin.lz", LzCompress(Text("compressed entry, compressed entry, compressed entry\n")));
    ok = ok && mass.write(files + "SAMPLE.dat");
    return ok;
}

}  // namespace orvtool
