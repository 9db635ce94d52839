// The archiver over arbitrary compressed data, as a loose file and as a MASS entry, whole and
// in steps, and through the divided loader: every path agrees, stays inside its buffers,
// ends, and the loader notifies exactly once.
#include <cstring>
#include <vector>

#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/mass/mass_writer.h"

namespace {

struct Counter : ds::fs::RequestObject::NotifyHandler {
    int calls = 0;
    u32 last = 9;
    void notify(u32 failed) override
    {
        ++calls;
        last = failed;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    orvtest::ProcessDataTree();
    if (size < 1) return 0;
    // The first byte picks the destination's slack and the step size.
    const u32 slack = data[0] & 0x80 ? 0 : data[0];
    const u32 chunk = 512 + (data[0] & 0x7F) * 7;
    const u8* body = data + 1;
    const std::size_t bodySize = size - 1;

    orvtest::ProcessDataTree().put("f.lz", std::vector<u8>(body, body + bodySize));
    orvtool::MassWriter writer;
    writer.add("e", std::vector<u8>(body, body + bodySize));
    writer.add("z", std::vector<u8>(600, 0));  // zeros decode as literals if a read ran past "e"
    const std::vector<u8> archive = writer.build();
    orvtest::ProcessDataTree().put("F.dat", archive);

    ds::Archiver whole;
    ds::CompressInfo info = {};
    const u32 prepared = whole.prepare(&info, "f.lz");
    if (prepared != ds::ARCHIVER_OK || info.type == ds::COMPRESS_DIFF || info.size > (1u << 20)) return 0;
    const std::size_t dstSize = info.size > slack ? info.size - slack : info.size;
    std::vector<u8> a(dstSize, 0xA5);
    const u32 r1 = whole.extract(a.data(), a.size());

    ds::fs::CMassFile mass;
    mass.open("F.dat");
    ds::DivideArchiver divide;
    ds::CompressInfo info2 = {};
    if (divide.prepareMass(&info2, &mass, 0) != ds::ARCHIVER_OK) __builtin_trap();
    std::vector<u8> b(dstSize, 0xA5);
    u32 r2 = divide.startMass(b.data(), b.size(), chunk);
    for (std::size_t steps = 0; r2 == ds::ARCHIVER_OK; ++steps) {
        if (steps > bodySize + 2) __builtin_trap();  // every step must consume input or end
        r2 = divide.stepMass(chunk);
    }
    if (r1 != r2) __builtin_trap();
    if (r1 == ds::ARCHIVER_FINISHED && a != b) __builtin_trap();

    FileDivideLoader& loader = ds::g_FileDivideLoader;
    loader.initialize();
    std::vector<u8> c(dstSize ? dstSize : 1, 0xA5);
    Counter counter;
    ds::fs::RequestObject request(c.data(), static_cast<u32>(dstSize), "f.lz", 1, &counter);
    loader.addRequest(&request);
    for (std::size_t steps = 0; !loader.isIdle(); ++steps) {
        if (steps > bodySize + 8) __builtin_trap();
        loader.update();
    }
    if (counter.calls != 1 || counter.last != (r1 == ds::ARCHIVER_FINISHED ? 0u : 1u)) __builtin_trap();
    mass.close();
    return 0;
}
