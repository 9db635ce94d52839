// What the message tags "money" and "item" print in the next message: the inn's price and
// the last item an event gave.
#pragma once

#include "platform/base/types.h"

namespace world {

void setMessageTagMoney(u32 value);
void setMessageTagItem(u32 itemId);

}  // namespace world
