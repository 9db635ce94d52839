// The step after a slot is read into the game block: the block's own state first, then the
// settings it carries go where they act (the sound players' volumes, the screen's turn).
#pragma once

void gpApplyLoadedData();
