// The scratch data tree fixture of the master-table tests: the global tables are emptied
// again before the heap goes.
#pragma once

#include <vector>

#include "tests/support/scratch_data_tree_test.h"

namespace tabletest {

using Bytes = std::vector<u8>;

class TableTreeTest : public orvtest::ScratchDataTreeTest {
protected:
    void TearDown() override
    {
        unloadTables();
        orvtest::ScratchDataTreeTest::TearDown();
    }

    // Each suite empties the global tables it filled.
    virtual void unloadTables() {}
};

}  // namespace tabletest
