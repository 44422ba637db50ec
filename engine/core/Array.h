#pragma once

#include "engine/core/Object.h"

#include <vector>

namespace engine {

// An ordered list that holds a reference to each of its objects.
class Array : public Object {
public:
    void add(Object* object) { objects_.emplace_back(object); }
    std::size_t size() const { return objects_.size(); }

    // Null past the end.
    Object* at(std::size_t index) const { return index < objects_.size() ? objects_[index].get() : nullptr; }

private:
    std::vector<Ref<Object>> objects_;
};

// The objects of an array that are a T, in order. A null array counts as an empty one.
template <class T>
std::vector<T*> itemsOf(const Array* array) {
    std::vector<T*> items;
    for (std::size_t i = 0; array && i < array->size(); ++i)
        if (auto* item = dynamic_cast<T*>(array->at(i)))
            items.push_back(item);
    return items;
}

} // namespace engine
