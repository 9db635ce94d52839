// STAND-IN for the item tables until they are built (orv_standin_item): the start-up load
// checks that "item_parameter.pak.lz" is present and reads nothing.
#pragma once

class ItemManager {
public:
    static ItemManager& instance();
    void load();
};
