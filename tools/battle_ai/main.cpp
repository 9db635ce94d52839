// orv-battle-ai: assembles an encounter script text into `battle_ai.bbd`.
//   orv-battle-ai <input.txt> <output.bbd>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/battle_ai/battle_ai_writer.h"
#include "tools/lz/lz_writer.h"

// Exits with 2 for a wrong argument count, 1 when reading, assembling or writing fails, and 0 on
// success.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: orv-battle-ai <input.txt> <output.bbd>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "orv-battle-ai: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    orvtool::BattleAiFile file;
    std::string error;
    if (!orvtool::AssembleBattleAi(text.str(), &file, &error)) {
        std::fprintf(stderr, "orv-battle-ai: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Reached only once the whole text has assembled, so a mistake in the script leaves an
    // existing output file as it was.
    if (!orvtool::WriteBytes(argv[2], orvtool::WriteBattleAi(file))) {
        std::fprintf(stderr, "orv-battle-ai: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
