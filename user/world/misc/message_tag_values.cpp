/*
 * Passes the amount and the item id, cast to signed, to the message system's setters.
 */
#include "user/world/misc/message_tag_values.h"

#include "user/egs/message/msg_setup.h"

namespace world {

void setMessageTagMoney(u32 value) { msgSetMessageAmount(static_cast<s32>(value)); }
void setMessageTagItem(u32 itemId) { msgSetMessageItem(static_cast<s32>(itemId)); }

}  // namespace world
