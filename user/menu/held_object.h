// Calling an operation of an object that a menu window holds through a pointer it may leave
// empty (its wallpaper, the monster viewer's current stage loader).
#pragma once

#include <type_traits>

namespace menu {

// Runs `operation` on the object in `holder`; nothing while the holder is empty.
template <typename Held, typename Owner>
    requires std::is_base_of_v<Owner, Held>
void callHeldObject(Held* const* holder, void (Owner::*operation)())
{
    if (*holder != nullptr) ((*holder)->*operation)();
}

}  // namespace menu
