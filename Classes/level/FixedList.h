#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

// A list of at most Capacity items that can be filled at compile time, where overfilling it is an error.
template <class Item, std::size_t Capacity>
class FixedList {
public:
    constexpr FixedList() = default;
    constexpr FixedList(std::initializer_list<Item> items) {
        for (const Item& item : items)
            add(item);
    }

    constexpr void add(const Item& item) { items_[size_++] = item; }

    constexpr std::size_t size() const { return size_; }
    constexpr const Item* begin() const { return items_.data(); }
    constexpr const Item* end() const { return items_.data() + size_; }

private:
    std::array<Item, Capacity> items_{};
    std::size_t size_ = 0;
};
