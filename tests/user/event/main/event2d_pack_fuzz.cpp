// Arbitrary bytes as an event picture pack entry and as a whole pack: what the entry check
// accepts, the 2D holders must unpack without stopping, and the check itself never reads
// outside the bytes.
#include <cstring>
#include <memory>
#include <vector>

#include "system/ds/device/file/mass_format.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"
#include "tests/support/scratch_data_tree.h"
#include "user/event/main/event2d_pack.h"

namespace {

using evt::Event2dKind;

// Feeds the input through two routes that share one check. The raw bytes go straight to
// CheckEntry, which tries them as each kind in turn; if they also pass as a pack image, they are
// mounted as the event pack and its first entries take the same path. An entry the check refuses
// is skipped, while one it accepts but its holder cannot unpack ends the run with a trap.
constexpr Event2dKind kKinds[] = {Event2dKind::kScreen, Event2dKind::kCharacter, Event2dKind::kCells,
                                  Event2dKind::kAnimation, Event2dKind::kBitmap};

// The holder of the kind unpacks what the check accepted.
bool HolderUnpacks(u8* bytes, u32 size, Event2dKind kind)
{
    // Reset before and after, so that one unpack leaves nothing registered for the next kind or
    // the next input.
    sys2d::NCDataRegistry::reset();
    bool ok = false;
    switch (kind) {
    case Event2dKind::kScreen: {
        sys2d::Nscr s;
        s.setSized(bytes, size, false);
        ok = s.tryUnpack();
        break;
    }
    case Event2dKind::kCharacter:
    case Event2dKind::kBitmap: {
        sys2d::Ncgr c;
        c.setSized(bytes, size, false);
        ok = c.tryUnpack();
        break;
    }
    case Event2dKind::kCells: {
        sys2d::Ncer c;
        c.setSized(bytes, size, false);
        ok = c.tryUnpack();
        break;
    }
    case Event2dKind::kAnimation: {
        sys2d::Nanr a;
        a.setSized(bytes, size, false);
        ok = a.tryUnpack();
        break;
    }
    }
    sys2d::NCDataRegistry::reset();
    return ok;
}

void CheckEntry(const u8* data, std::size_t size)
{
    // The holders take a writable pointer and the input is const, so they work on a copy.
    std::vector<u8> copy(data, data + size);
    for (Event2dKind k : kKinds) {
        const bool fits = evt::Event2dEntryFits(ByteSpan(copy.data(), copy.size()), k);
        if (fits && !HolderUnpacks(copy.data(), static_cast<u32>(copy.size()), k)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    orvtest::ProcessDataTree();
    CheckEntry(data, size);
    u32 count = 0;
    // Only an image that passes goes on to open and load, and count is read only after that.
    if (ds::fs::MassCheckImage(ByteSpan(data, size), &count) != ds::fs::MassCheck::Ok) return 0;
    orvtest::ProcessDataTree().put("event2d_pack.dat", std::vector<u8>(data, data + size));
    evt::Event2dPack pack;
    if (!pack.open(evt::kEvent2dPack)) return 0;
    // At most 16 entries and 1 MiB per entry keep a single input quick.
    const u32 n = count < 16 ? count : 16;
    for (u32 i = 0; i < n; ++i) {
        ds::fs::MassBlock* block = pack.mass().load(static_cast<int>(i), 0, 0);
        if (block == nullptr) continue;
        if (block->dataSize <= (1u << 20)) CheckEntry(block->data(), block->dataSize);
        block->release();
    }
    pack.close();
    return 0;
}
