// Load-time checking of a large message file and tag expansion of typical lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/message/dgs_msd.h"
#include "system/dgs/word/dgs_word.h"
#include "tools/msd/msd_writer.h"

namespace {

// Each message gets its loop index as its number and two lines, one of which holds a line break.
std::vector<u8> LargeFile(u32 messages)
{
    std::vector<msdtool::Message> list;
    for (u32 i = 0; i < messages; ++i)
        list.push_back({i, {u"The party rested at the inn and paid %SCC1% gil.", u"%SCC0% joined the party!\nOK"}});
    return msdtool::WriteMsd(list);
}

void BM_ValidateFile(benchmark::State& state)
{
    // The file is built ahead of the timed loop, so the loop times validation alone.
    const std::vector<u8> file = LargeFile(static_cast<u32>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(DGSMsdValidate(ByteSpan(file.data(), file.size())));
    // One iteration checks the whole file, so the rate is iterations times file size and can be
    // compared between 100 and 2000 messages.
    state.SetBytesProcessed(static_cast<s64>(state.iterations() * file.size()));
}
BENCHMARK(BM_ValidateFile)->Arg(100)->Arg(2000);

void BM_ExpandLine(benchmark::State& state)
{
    // The line below names slots 0 and 1, so both are filled first.
    DGSSetWord(0, u"Lyra");
    DGSSetWord(1, u"1500");
    char16_t out[256];
    const char16_t* line = u"%SCC0% paid %SCC1% gil for the room, 100%% of the savings.";
    for (auto _ : state) {
        DGSExpandTags(line, out, 256);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ExpandLine);

}  // namespace
