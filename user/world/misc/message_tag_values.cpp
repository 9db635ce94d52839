#include "user/world/misc/message_tag_values.h"

namespace world {
namespace {
u32 g_money = 0;
u32 g_item = 0;
}  // namespace

void setMessageTagMoney(u32 value) { g_money = value; }
void setMessageTagItem(u32 itemId) { g_item = itemId; }
u32 getMessageTagMoney() { return g_money; }
u32 getMessageTagItem() { return g_item; }

}  // namespace world
