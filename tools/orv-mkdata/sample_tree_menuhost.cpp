// The field menu's part of the sample tree: its shared message files, the save points of the
// town and the field, and the party leader's hints with their texts (our own wording).
#include "tools/menu/menu_data_writer.h"
#include "tools/menu/menu_motion_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_shop.h"

namespace orvtool {

namespace {
// Location names; 51000 + character id are the characters' own words.
constexpr s32 kTownLocation = 53000;
constexpr s32 kFieldLocation = 53001;
constexpr s32 kClearedLocation = 53002;
constexpr s32 kCharacterWordFirst = 51000;
constexpr s32 kDefaultHint = 52000;
constexpr s32 kTownHint = 52001;
constexpr s32 kStoryHint = 52002;
}  // namespace

void AddMenuHostSample(SampleTree& tree)
{
    tree.addMessages("morvo_menu.msd", {{kTownLocation, {u"Sample Town"}},
                                        {kFieldLocation, {u"Sample Field"}},
                                        {kClearedLocation, {u"After the Journey"}}});
    // Each character's own word, shown on the status and ability pages.
    static const char16_t* const kCharacterWords[] = {
        u"Sword hand", u"Archer",  u"Healer",  u"Scholar",  u"Thief",   u"Knight",  u"Monk",    u"Bard",
        u"Dancer",     u"Ranger",  u"Sage",    u"Smith",    u"Pilot",   u"Seer",    u"Summoner", u"Wanderer"};
    std::vector<msdtool::Message> words;
    for (s32 character = 0; character < 16; ++character)
        words.push_back({static_cast<u32>(kCharacterWordFirst + character), {kCharacterWords[character]}});
    tree.addMessages("morvo_menu.msd", words);
    // The root page's commands, labels and the world map's area names.
    tree.addMessages("morvo_menu.msd", {{50002, {u"Items"}},      {50003, {u"Magic"}},     {50004, {u"Equip"}},
                                        {50011, {u"Abilities"}},  {50005, {u"Status"}},    {50010, {u"Formation"}},
                                        {50006, {u"Config"}},     {50009, {u"Suspend"}},   {50007, {u"Save"}},
                                        {50401, {u"Lv"}},         {50410, {u"HP"}},        {50411, {u"MP"}},
                                        {50441, {u"/"}},          {50446, {u" G"}},        {50836, {u"*"}},
                                        {57000, {u"Open Plains"}}, {57001, {u"Eastern Woods"}}, {58000, {u"Moon Surface"}},
                                        {59000, {u"Underworld"}}});
    // The save, load and suspend pages' texts.
    tree.addMessages("morvo_menu.msd", {{50800, {u"File 1"}},
                                        {50801, {u"File 2"}},
                                        {50802, {u"File 3"}},
                                        {50804, {u"Save to this file?"}},
                                        {50805, {u"The game was saved."}},
                                        {50806, {u"Load this file?"}},
                                        {50807, {u"The game was loaded."}},
                                        {50810, {u"No data"}},
                                        {50811, {u"This file cannot be used."}},
                                        {50818, {u"Suspend the game and return to the title?"}},
                                        {50820, {u"The game was suspended.", u"Touch the screen."}},
                                        {50824, {u"Back to the title screen."}},
                                        {50830, {u"Return to the title?"}},
                                        {50831, {u"Title"}},
                                        {50832, {u"Overwrite the saved game?"}},
                                        {50840, {u"The game could not be saved.", u"The file keeps its old game."}},
                                        {50841, {u"The saved game could not be loaded."}}});
    // The configuration page's rows and help topics.
    tree.addMessages("morvo_menu.msd", {{50730, {u"Music"}},      {50731, {u"Effects"}},   {50727, {u"Voices"}},
                                        {50701, {u"Battle"}},     {50702, {u"Speed"}},     {50726, {u"Display"}},
                                        {50704, {u"Window"}},     {50733, {u"Help"}},      {50705, {u"Active"}},
                                        {50706, {u"Wait"}},       {50724, {u"Off"}},       {50725, {u"On"}},
                                        {50734, {u"Low"}},        {50735, {u"Mid"}},       {50736, {u"High"}},
                                        {50900, {u"Saving"}},     {50901, {u"Save at a save point from the menu."}}});
    // The equipment, status and formation pages' labels: the equipment tabs and slots, the
    // parameter panel's eleven labels, the status sheet's headings and the formation buttons.
    tree.addMessages("morvo_menu.msd", {{50201, {u"Equip"}},     {50202, {u"Remove"}},   {50203, {u"Optimum"}},
                                        {50204, {u"R. Hand"}},   {50205, {u"L. Hand"}},  {50206, {u"Head"}},
                                        {50207, {u"Body"}},      {50208, {u"Accessory"}},
                                        {50420, {u"Strength"}},  {50421, {u"Agility"}},  {50422, {u"Vitality"}},
                                        {50423, {u"Intellect"}}, {50424, {u"Spirit"}},   {50425, {u"Attack"}},
                                        {50426, {u"Accuracy"}},  {50427, {u"Defence"}},  {50428, {u"Evasion"}},
                                        {50429, {u"M. Defence"}}, {50430, {u"M. Evasion"}}, {51214, {u">"}},
                                        {50402, {u"Next"}},      {50450, {u"Support"}},  {50451, {u"Exp"}},
                                        {50452, {u"Can equip"}}, {50453, {u"Commands"}},
                                        {50504, {u"Switch rows"}}, {50505, {u"Change order"}}});
    // The configuration page's remaining values, arrows and help lines.
    tree.addMessages("morvo_menu.msd", {{50713, {u"1"}},         {50714, {u"2"}},        {50715, {u"3"}},
                                        {50716, {u"4"}},         {50717, {u"5"}},        {50720, {u"6"}},
                                        {50707, {u">"}},         {50709, {u"<"}},
                                        {50759, {u"The volume of the music."}},
                                        {50760, {u"The volume of the sound effects."}},
                                        {50761, {u"The volume of the voices."}},
                                        {50750, {u"Whether time runs while a command is chosen."}},
                                        {50751, {u"The speed of battles."}},
                                        {50755, {u"Whether battle messages are shown."}},
                                        {50754, {u"The colour of the windows."}}});
    // The party's menu poses: every playable character, and the frog's and the pig's sets.
    std::vector<menutool::MenuMotionEntry> motions;
    for (s32 character = 0; character <= 15; ++character)
        for (s32 motion : {1111, 1112, 1113}) motions.push_back({character, motion, 30});
    tree.putFile("MOTION_MENU.dat", menutool::WriteMenuMotionArchive(motions));
    tree.addMessages("morvo_item.msd",
                     {{kSamplePotionName, {u"Potion"}}, {kSamplePotionHelp, {u"Restores 50 HP to one member."}}});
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
