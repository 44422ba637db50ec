#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// The base of all that is reference counted. Objects belong to the game thread.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void retain() { ++references_; }
    void release();
    int references() const { return references_; }

    // Gives the object a reference that lasts until the end of the frame.
    void keepForFrame();
    static void releaseFrameReferences();

protected:
    Object();
    virtual ~Object();

private:
    int references_ = 0;
};

// Holds one reference.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : object_(object) {
        if (object_)
            object_->retain();
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_)
            object_->release();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    friend bool operator==(const Ref&, const Ref&) = default;

private:
    T* object_ = nullptr;
};

// A new object, which is freed at the end of the frame unless a parent or a Ref holds it by then.
template <class T, class... Arguments>
T* make(Arguments&&... arguments) {
    T* object = new T(std::forward<Arguments>(arguments)...);
    object->keepForFrame();
    return object;
}

} // namespace engine
