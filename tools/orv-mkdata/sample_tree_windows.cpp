#include "tools/orv-mkdata/sample_tree_windows.h"

#include "tools/lz/lz_writer.h"
#include "tools/menu/menu_cells_writer.h"
#include "tools/msd/msd_writer.h"

namespace orvtool {

bool WriteWindowsSampleData(const std::string& files)
{
    // Our own wording; the numbers are those the windows ask for.
    const std::vector<u8> common = msdtool::WriteMsd({
        {1000115, {u"Yes"}},
        {1000116, {u"No"}},
        {1000117, {u"Back"}},
        {1000160, {u"%money% G"}},
        {1, {u"Welcome to Orvane.", u"This window types one page at a time.", u"Press the decide button to close it."}},
        {2, {u"Lina"}},
        {3, {u"Received a %item%!"}},
        {4, {u"Harbour Town"}},
        {60000, {u"?"}},
    });
    bool ok = WriteBytes(files + "morvo_common.msd", common);
    ok = ok && WriteBytes(files + "MENU_Common.dat", menutool::WriteMenuCommonArchive());
    ok = ok && WriteBytes(files + "MORVO_SYMBOL.NFTR", menutool::WriteSymbolSheet(64));
    return ok;
}

}  // namespace orvtool
