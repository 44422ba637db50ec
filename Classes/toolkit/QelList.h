/*
 * Collects null-terminated arguments, braced or variadic, into a vector of the items before the
 * first null.
 */
#pragma once

#include <cstdarg>
#include <initializer_list>
#include <vector>

// The toolkit's argument lists end at their first null.

template <class Item>
std::vector<Item*> upToNull(std::initializer_list<Item*> list) {
    std::vector<Item*> items;
    for (auto item = list.begin(); item != list.end() && *item; ++item)
        items.push_back(*item);
    return items;
}

template <class Item>
std::vector<Item*> upToNull(Item* first, std::va_list rest) {
    std::vector<Item*> items;
    // Nothing is read from `rest` when `first` is null; va_end is left to the caller.
    for (Item* item = first; item; item = va_arg(rest, Item*))
        items.push_back(item);
    return items;
}
