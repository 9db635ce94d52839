/*
 * Connects the field's jump pages to the debug menu's jump records. Two adapters forward the page
 * calls for drawing, line input and execution to the record they contain, and the install function
 * hands both to the field.
 */
#include "user/debug/jump/world_jump_records.h"

#include "user/debug/jump/debug_jump.h"
#include "user/world/debug/field/field_pages.h"

namespace world {
namespace {

class MapJumpAdapter : public WorldJumpRecord {
public:
    void jrDraw() override { record.draw(); }
    void jrLine(s32 line, const debug::IDGPad* pad) override { record.onLine(line, pad); }
    void jrExecute() override { record.execute(); }
    void jrLoadSelection() override { record.loadSelection(); }
    DebugMapJumpRecord record;
};

class EventJumpAdapter : public WorldJumpRecord {
public:
    void jrDraw() override { record.draw(); }
    void jrLine(s32 line, const debug::IDGPad* pad) override { record.onLine(line, pad); }
    void jrExecute() override { record.execute(); }
    DebugEventJumpRecord record;
};

}  // namespace

void debugInstallWorldJumpRecords()
{
    // Function-local statics keep both adapters alive after this returns, since their addresses
    // are handed out. The event record is passed first.
    static MapJumpAdapter mapJump;
    static EventJumpAdapter eventJump;
    wdmSetJumpRecords(&eventJump, &mapJump);
}

}  // namespace world
