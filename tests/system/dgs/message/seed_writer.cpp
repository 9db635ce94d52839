// Writes the seed message files of the fuzz target.
#include <string>

#include "tools/lz/lz_writer.h"
#include "tools/msd/msd_writer.h"

int main(int argc, char** argv)
{
    // Without an argument the files go to the current directory.
    const std::string dir = argc > 1 ? argv[1] : ".";
    orvtool::WriteBytes(dir + "/plain.msd", msdtool::WriteMsd({{1, {u"Hello", u"World"}}, {2, {u"A line\nbreak"}}}));
    // Covers slot tags, other tags, doubled signs and a sign that is never closed.
    orvtool::WriteBytes(dir + "/tags.msd",
                        msdtool::WriteMsd({{5, {u"Name %SCC3%, %N% and 50%% %cl3%red"}}, {6, {u"%", u"%%"}}}));
    return 0;
}
