#include "tools/orv-mkdata/sample_parts.h"
#include "tools/wayfowl/wayfowl_writer.h"

namespace orvtool {
namespace {

// Three short pages: the upper screen alone, then both screens, then the lower screen.
Bytes SampleEndingPages()
{
    EndingPageDesc first;
    first.screens = 1;
    first.waitFrames = 10;
    first.showFrames = 60;
    first.fadeInFrames = 15;
    first.fadeOutFrames = 15;
    first.rows[0][2] = {1, 0, 16, 0, {{{1, 1}, {}, {}}}};
    EndingPageDesc second = first;
    second.screens = 3;
    second.rows[0][2] = {3, 1, 16, 0, {{{2, 1}, {3, 2}, {4, 1}}}};
    second.rows[1][2] = {2, 2, 16, 0, {{{5, 1}, {6, 1}, {}}}};
    EndingPageDesc third = first;
    third.screens = 2;
    third.rows[0][2] = {};
    third.rows[1][0] = {2, 0, 16, 0, {{{7, 1}, {8, 1}, {}}}};
    return WriteEndingPageFile({first, second, third});
}

}  // namespace

void AddWayfowlSample(SampleTree& tree)
{
    // Two cut-scenes; the first unlocks with event flag 20, the second with flag 21.
    tree.putFile("theater_data.bbd", WriteTheaterTable({{1, 0, 20, 90001}, {2, 1, 21, 90002}}));
    tree.putFile("ending_page_file.epf", SampleEndingPages());
}

}  // namespace orvtool
