// The probe table of the command families' tests: the program's whole table and the probe rows.
#include "tests/user/script/script_rig.h"
#include "user/main/command_families.h"

namespace evtest {

const evt::CommandTable& probeTable()
{
    static const evt::CommandTable table = [] {
        evt::CommandTable t = evt::morvoCommandTable();
        addProbeRows(t);
        return t;
    }();
    return table;
}

}  // namespace evtest
