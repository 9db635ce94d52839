// The file layer's part of the sample tree: a loose file, its compressed twin and an archive
// holding both kinds of entry.
#include <string>
#include <vector>

#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {

namespace {
std::vector<u8> Text(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }
}  // namespace

void AddFileLayerSample(SampleTree& tree)
{
    const std::vector<u8> readme = Text("Orvane sample data tree.\n");
    tree.putFile("sample.txt", readme);
    tree.putFile("sample.txt.lz", LzCompress(readme));
    MassWriter mass;
    mass.add("plain.bin", Text("plain entry\n"));
    mass.add("packed.bin.lz", LzCompress(Text("compressed entry, compressed entry, compressed entry\n")));
    if (!mass.write(tree.root() + "/files/SAMPLE.dat")) tree.fail("cannot write files/SAMPLE.dat");
}

}  // namespace orvtool
