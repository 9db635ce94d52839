// The field menu's part of the sample tree: its shared message files, the save points of the
// town and the field, and the party leader's hints with their texts (our own wording).
#include "tools/menu/menu_data_writer.h"
#include "tools/menu/menu_motion_writer.h"
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {

namespace {
constexpr s32 kTownLocation = 51000;
constexpr s32 kFieldLocation = 51001;
constexpr s32 kClearedLocation = 51002;
constexpr s32 kDefaultHint = 52000;
constexpr s32 kTownHint = 52001;
constexpr s32 kStoryHint = 52002;
}  // namespace

void AddMenuHostSample(SampleTree& tree)
{
    tree.addMessages("morvo_menu.msd", {{kTownLocation, {u"Sample Town"}},
                                        {kFieldLocation, {u"Sample Field"}},
                                        {kClearedLocation, {u"After the Journey"}}});
    // The root page's commands, labels and the world map's area names.
    tree.addMessages("morvo_menu.msd", {{50002, {u"Items"}},      {50003, {u"Magic"}},     {50004, {u"Equip"}},
                                        {50011, {u"Abilities"}},  {50005, {u"Status"}},    {50010, {u"Formation"}},
                                        {50006, {u"Config"}},     {50009, {u"Suspend"}},   {50007, {u"Save"}},
                                        {50401, {u"Lv"}},         {50410, {u"HP"}},        {50411, {u"MP"}},
                                        {50441, {u"/"}},          {50446, {u" G"}},        {50836, {u"*"}},
                                        {57000, {u"Open Plains"}}, {57001, {u"Eastern Woods"}}, {58000, {u"Moon Surface"}},
                                        {59000, {u"Underworld"}}});
    // The party's menu poses: every playable character, and the frog's and the pig's sets.
    std::vector<menutool::MenuMotionEntry> motions;
    for (s32 character = 0; character <= 15; ++character)
        for (s32 motion : {1111, 1112, 1113}) motions.push_back({character, motion, 30});
    tree.putFile("MOTION_MENU.dat", menutool::WriteMenuMotionArchive(motions));
    tree.addMessages("morvo_item.msd", {{1, {u"Potion"}}, {2, {u"Restores 50 HP to one member."}}});
    tree.addMessages("morvo_ability.msd", {{1, {u"Attack"}}});
    // Record 0 is the fallback location.
    tree.putFile("morvo_savepoint.bbd",
                 menutool::WriteSavePointTable({{"t00", kTownLocation}, {"f01", kFieldLocation}, {"clear", kClearedLocation}}));
    // Leader 0: in the town while story flag 60 of bank 0 is on, then a general hint once.
    tree.putFile("morvo_speculation.bbd", menutool::WriteHintTable({
                                              {0, 60, kTownHint, 0, 0, 61, "t00", ""},
                                              {0, 62, kStoryHint, 61, 62, 0, "", ""},
                                              {0, 0, kDefaultHint, 0, 0, 0, "", ""},
                                          }));
    std::vector<std::vector<msdtool::Message>> hints(1);
    hints[0] = {{kDefaultHint, {u"Let's look around."}},
                {kTownHint, {u"This town is quiet today."}},
                {kStoryHint, {u"We should rest before moving on."}}};
    tree.putFile("MSG_SPECULATION.dat", menutool::WriteHintArchive(hints));
}

}  // namespace orvtool
