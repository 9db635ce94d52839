/*
 * Holds, family by family, the operand kinds of commands that are to be read and otherwise
 * ignored. Each private row array is published as an OperandRowList, a pointer with a count taken
 * from the array's size. Once a list goes to registerOperandOnly, the shared handler looks up the
 * string by opcode and reads it letter by letter. A wrong letter would make the script take its
 * next command from the wrong byte.
 */
#include "user/event/cast/pending_rows.h"

namespace evt {

namespace {
// Row 157 is 1 + 4 x 2 = 9 bytes. Rows with 's' have no fixed length, since a text runs to its
// terminator.
constexpr OperandRow kCutsceneCharacterRowData[] = {
    {157, "bhhhh"}, {265, "bhh"}, {286, "hhhh"}, {297, "bss"}, {298, "b"}, {299, "bs"}, {300, "bs"},
    {301, "bwbww"}, {310, "bwbb"}, {311, "bbb"}, {312, "b"}, {313, "bb"}, {314, "bs"}, {315, "b"},
    {316, "bbw"}, {317, "bbwwwbbb"}, {318, "bbbbb"}, {319, "bb"}, {320, "b"}, {329, "bb"}, {330, "b"},
    {340, "sbswwwwww"}, {345, "bwww"}, {346, "bhhh"}, {351, "bssw"}, {352, "bsw"}, {353, "b"}, {354, "b"},
    {364, "bb"}, {467, "bwww"}, {482, "bbswwwwww"}, {483, "bw"}, {484, "bs"}, {485, "bbswwww"}, {486, "bw"},
    {487, "bwww"},
};
}  // namespace
// The list points into the static array and copies nothing; a row added above is counted by
// itself.
const OperandRowList kCutsceneCharacterRows = operandRowList(kCutsceneCharacterRowData);

namespace {
// An empty string still matters: it gives the opcode a handler that reads nothing. Row 103 is a
// text followed by 1 + 1 + 4 + 2 = 8 bytes.
constexpr OperandRow kCutsceneControlRowData[] = {
    {97, "s"}, {98, ""}, {103, "sbbwh"}, {129, "wwww"}, {130, "wwww"}, {228, "ww"}, {229, "ww"}, {230, "www"},
    {284, "bb"}, {296, "w"}, {302, "s"}, {303, ""}, {306, "ws"}, {307, "w"}, {308, "wwwb"}, {309, ""},
    {321, ""}, {322, ""}, {323, "b"}, {324, "wb"}, {325, "wbww"}, {326, "ws"}, {327, "b"}, {328, ""},
    {331, "bs"}, {332, "bb"}, {341, "wss"}, {342, "wb"}, {343, "ww"}, {349, "w"}, {356, "w"}, {357, "wwwwww"},
    {377, "hbbswww"}, {378, "swww"}, {419, "w"}, {420, ""}, {421, "w"}, {422, "w"}, {423, "ww"}, {424, "w"},
    {425, "w"}, {426, "wwww"}, {427, "w"}, {428, "w"}, {432, "s"}, {433, ""}, {436, "hssss"}, {437, "h"},
    {438, "hw"}, {439, "hww"}, {440, "hwww"}, {444, "w"}, {445, "wwwww"}, {446, "ww"}, {447, "ww"},
    {449, "bbww"}, {495, "hhh"}, {496, "h"}, {497, "h"},
};
}  // namespace
const OperandRowList kCutsceneControlRows = operandRowList(kCutsceneControlRowData);

namespace {
// Some shapes repeat those of the cutscene rows, such as 411 and 317 at 17 bytes each, but the
// lookup goes by opcode, so each needs its own row.
constexpr OperandRow kBattleEventRowData[] = {
    {385, ""}, {386, ""}, {387, "bss"}, {388, "b"}, {389, "bssw"}, {390, "b"}, {391, "bb"}, {392, "bs"},
    {393, "bs"}, {394, "bwbww"}, {395, "b"}, {396, "bsw"}, {397, "b"}, {398, "s"}, {399, ""}, {400, "wb"},
    {401, "wbww"}, {402, "ws"}, {403, "ws"}, {404, "w"}, {405, "wwwb"}, {406, "bwbb"}, {407, "bb"},
    {408, "bs"}, {409, "b"}, {410, "bbw"}, {411, "bbwwwbbb"}, {412, "bbbbb"}, {413, "bb"}, {414, "b"},
    {415, "w"}, {416, ""}, {455, ""}, {456, "b"}, {457, ""}, {460, "bsss"}, {461, "bsssw"}, {488, "w"},
    {489, "w"}, {490, "wwww"}, {491, "w"},
};
}  // namespace
const OperandRowList kBattleEventRows = operandRowList(kBattleEventRowData);

namespace {
// Row 128 is row 85 with a u16 in front: 20 bytes against 18.
constexpr OperandRow kEventCameraRowData[] = {
    {72, "wwwhhw"}, {73, "wwwhhw"}, {85, "wwwhw"}, {86, "wwwhw"}, {87, ""}, {94, "bhhwwwb"}, {126, "hhwhh"},
    {127, "hwwwhhw"}, {128, "hwwwhw"}, {135, "www"}, {217, "hhh"}, {241, "hh"}, {344, "wwwwwwww"},
    {379, "ww"}, {382, "wwwwwwwww"}, {480, "ww"}, {498, "wwwww"}, {499, "hwwww"},
};
}  // namespace
const OperandRowList kEventCameraRows = operandRowList(kEventCameraRowData);

namespace {
// These are the opcodes of MessageOpcode. Registering this list after registerMessageCommands on
// the same table would replace any of these rows set there.
constexpr OperandRow kMessageRowData[] = {
    {61, "w"}, {62, "hh"}, {63, "h"}, {95, "h"}, {96, "h"}, {100, "hwbb"}, {101, "h"}, {106, "wwwwww"},
    {107, "w"}, {111, ""}, {171, "www"}, {176, "h"}, {177, ""}, {210, "whwh"}, {211, "w"}, {219, "b"},
    {221, "w"}, {243, ""}, {249, "b"}, {335, "www"}, {336, "ww"}, {338, "ww"}, {339, "wwww"},
};
}  // namespace
const OperandRowList kMessageRows = operandRowList(kMessageRowData);

namespace {
// The place of a text matters: in row 473 the first one starts after three u32, 12 bytes in.
constexpr OperandRow kFadeLayerRowData[] = {
    {36, "whh"}, {37, "whh"}, {38, "whhhhh"}, {39, "wh"}, {84, "w"}, {238, "bbhbb"}, {239, "bbhbb"},
    {253, "hh"}, {365, "hssss"}, {366, "h"}, {367, "hw"}, {368, "hww"}, {369, "hwww"}, {473, "wwwsss"},
    {474, "wwww"}, {475, "ww"}, {476, "wwwwww"},
};
}  // namespace
const OperandRowList kFadeLayerRows = operandRowList(kFadeLayerRowData);

namespace {
// Opcodes missing between the rows, such as 185, are left untouched by the registration.
constexpr OperandRow kSoundRowData[] = {
    {91, "hbhhh"}, {92, "hhh"}, {93, "hhhh"}, {99, "www"}, {184, "hhhhh"}, {186, "hhh"}, {197, "h"},
    {198, ""}, {199, "hhh"}, {200, "hhhhh"}, {201, "h"}, {202, ""}, {203, "hhhhh"}, {204, "hhhh"},
    {225, "wwwww"}, {226, "ww"}, {227, "www"}, {360, "wwww"}, {361, "h"}, {362, "h"}, {363, ""},
};
}  // namespace
const OperandRowList kSoundRows = operandRowList(kSoundRowData);

namespace {
// Rows 371 to 374 take 10 bytes each, but 375 takes only 2.
constexpr OperandRow kGroundAttributeRowData[] = {
    {371, "hhhhh"}, {372, "hhhhh"}, {373, "hhhhh"}, {374, "hhhhh"}, {375, "bb"}, {468, "hwwwwwww"},
    {469, "hwwwwwww"}, {470, "hwwwwwww"},
};
}  // namespace
const OperandRowList kGroundAttributeRows = operandRowList(kGroundAttributeRowData);

namespace {
// Row 355 has its text in the middle, after 7 bytes and before 12 more.
constexpr OperandRow kEffectRowData[] = {
    {78, "hhhwwww"}, {79, "hhhhhwww"}, {80, "hh"}, {81, "hh"}, {82, "hwww"}, {192, "hhhwwwwwww"}, {205, "s"},
    {206, "hh"}, {295, ""}, {355, "hhhbswww"}, {358, "hhhwww"}, {359, "s"}, {376, "s"}, {493, "hwwwwww"},
};
}  // namespace
const OperandRowList kEffectRows = operandRowList(kEffectRowData);

}  // namespace evt
