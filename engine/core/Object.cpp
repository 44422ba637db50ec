/*
 * Deletes an object when its last reference is released, and keeps the list of references that
 * last for a frame.
 */
#include "engine/core/Object.h"

#include "engine/core/ObjectProbe.h"

#include <vector>

namespace engine {
namespace {

std::size_t objectsAlive = 0;
std::vector<Object*> keptForFrame;

} // namespace

Object::Object() {
    ++objectsAlive;
}

Object::~Object() {
    --objectsAlive;
}

void Object::release() {
    if (--references_ == 0)
        delete this;
}

void Object::keepForFrame() {
    retain();
    keptForFrame.push_back(this);
}

void Object::releaseFrameReferences() {
    while (!keptForFrame.empty()) {
        // Taken off the list before the release, since a destructor that runs there may add to the
        // list.
        Object* object = keptForFrame.back();
        keptForFrame.pop_back();
        object->release();
    }
}

std::size_t liveObjects() {
    return objectsAlive;
}

} // namespace engine
