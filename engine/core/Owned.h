#pragma once

#include <memory>

namespace engine {

template <auto destroy>
struct Destroyer {
    template <class T>
    void operator()(T* handle) const {
        destroy(handle);
    }
};

// The move-only owner of a C library's handle.
template <class T, auto destroy>
using Owned = std::unique_ptr<T, Destroyer<destroy>>;

} // namespace engine
