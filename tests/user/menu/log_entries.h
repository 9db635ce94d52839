// One entry of a log a test reads (sounds played, calls made, items drawn), as an optional: an
// empty or short log fails the comparison that reads it instead of reading past its end and
// taking the rest of the program's tests down with it.
#pragma once

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

namespace menutest {

template <class List>
using EntryOf = std::optional<std::decay_t<decltype(*std::declval<const List&>().begin())>>;

// The entry at `index`; nothing when the log is shorter.
template <class List>
EntryOf<List> EntryAt(const List& list, std::size_t index)
{
    if (index >= list.size()) return std::nullopt;
    return list[index];
}

// The entry `back` places before the last one (0: the last); nothing when the log is shorter.
template <class List>
EntryOf<List> EntryFromEnd(const List& list, std::size_t back = 0)
{
    if (back >= list.size()) return std::nullopt;
    return list[list.size() - 1 - back];
}

template <class List>
EntryOf<List> LastOf(const List& list)
{
    return EntryFromEnd(list, 0);
}

}  // namespace menutest
