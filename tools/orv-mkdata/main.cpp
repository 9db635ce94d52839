// orv-mkdata: makes data files for the game from ordinary files.
//   orv-mkdata lz <input> <output.lz>            LZ77-compress a file (header type 0x10)
//   orv-mkdata mass <output.dat> <input>...      pack files into a MASS archive (entry names
//                                                are the inputs' base names)
//   orv-mkdata pack <output> <input>...          pack files into a pack-file table (mode 0)
//   orv-mkdata sample <dir>                      write the small sample data tree
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/keychannel/keychannel_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/orv-mkdata/sample_tree.h"

namespace {

// Returns 2 for a wrong command line, so that scripts can tell it from the 1 returned when a
// command fails.
int Usage()
{
    std::fprintf(stderr,
                 "usage: orv-mkdata lz <input> <output>\n"
                 "       orv-mkdata mass <output.dat> <input>...\n"
                 "       orv-mkdata pack <output> <input>...\n"
                 "       orv-mkdata sample <dir>\n");
    return 2;
}

int Lz(const char* in, const char* out)
{
    std::vector<u8> data;
    if (!orvtool::ReadBytes(in, data)) {
        std::fprintf(stderr, "orv-mkdata: cannot read %s\n", in);
        return 1;
    }
    // The largest accepted input is 16,777,215 bytes; the check comes before compression, so a
    // larger one leaves the output unwritten.
    if (data.size() > 0x00FFFFFF) {
        std::fprintf(stderr, "orv-mkdata: %s is too large for the 24-bit size field\n", in);
        return 1;
    }
    if (!orvtool::WriteBytes(out, orvtool::LzCompress(data))) {
        std::fprintf(stderr, "orv-mkdata: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

// Inputs are gathered in memory and the archive is written last, so an unreadable file or an
// overlong name ends the run before the output is touched.
int Mass(const char* out, int count, char** inputs)
{
    orvtool::MassWriter writer;
    for (int i = 0; i < count; ++i) {
        std::vector<u8> data;
        if (!orvtool::ReadBytes(inputs[i], data)) {
            std::fprintf(stderr, "orv-mkdata: cannot read %s\n", inputs[i]);
            return 1;
        }
        // Folders are dropped from the entry name: data/a.bin is stored as a.bin.
        const std::string name = std::filesystem::path(inputs[i]).filename().string();
        // The limit counts bytes, not characters of a multi-byte name: 31 passes and 32 is
        // refused.
        if (name.size() > 31) {
            std::fprintf(stderr, "orv-mkdata: entry name %s is longer than 31 characters\n", name.c_str());
            return 1;
        }
        writer.add(name, data);
    }
    if (!writer.write(out)) {
        std::fprintf(stderr, "orv-mkdata: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

// Entries keep the order of the command line. As in Mass, one unreadable input stops the run
// before anything is written.
int Pack(const char* out, int count, char** inputs)
{
    std::vector<std::optional<std::vector<u8>>> entries;
    for (int i = 0; i < count; ++i) {
        std::vector<u8> data;
        if (!orvtool::ReadBytes(inputs[i], data)) {
            std::fprintf(stderr, "orv-mkdata: cannot read %s\n", inputs[i]);
            return 1;
        }
        // The table's entries are optional, but each input here yields a present one, even when
        // the file is empty.
        entries.emplace_back(std::move(data));
    }
    if (!orvtool::WriteBytes(out, orvtool::WritePackFile(entries))) {
        std::fprintf(stderr, "orv-mkdata: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    const char* cmd = argv[1];
    if (std::strcmp(cmd, "lz") == 0 && argc == 4) return Lz(argv[2], argv[3]);
    // argc includes the program and command names, so argc - 3 is the number of inputs; it may be
    // 0, which still writes an output. A known command with a wrong operand count falls through to
    // Usage.
    if (std::strcmp(cmd, "mass") == 0 && argc >= 3) return Mass(argv[2], argc - 3, argv + 3);
    if (std::strcmp(cmd, "pack") == 0 && argc >= 3) return Pack(argv[2], argc - 3, argv + 3);
    if (std::strcmp(cmd, "sample") == 0 && argc == 3) {
        std::string error;
        if (!orvtool::MakeSampleTree(argv[2], &error)) {
            std::fprintf(stderr, "orv-mkdata: cannot write the sample tree under %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        return 0;
    }
    return Usage();
}
