// The probe table of the script machine's own tests: the flow commands and the probe rows.
#include "tests/user/script/script_rig.h"
#include "user/script/flow_commands.h"

namespace evtest {

const evt::CommandTable& probeTable()
{
    static const evt::CommandTable table = [] {
        evt::CommandTable t;
        evt::registerEmptyCommands(t);
        evt::registerFlowCommands(t);
        addProbeRows(t);
        return t;
    }();
    return table;
}

}  // namespace evtest
