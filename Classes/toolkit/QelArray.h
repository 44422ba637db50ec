#pragma once

#include "Classes/toolkit/QelList.h"
#include "engine/core/Array.h"

// An ordered list that holds a reference to each of its objects.
class QelArray : public engine::Array {
public:
    // Null, and no empty array, for a list without objects.
    static QelArray* setObjects(engine::Object* first, auto... restAndNull) {
        QelArray* array = first ? engine::make<QelArray>() : nullptr;
        for (engine::Object* object : upToNull<engine::Object>({first, restAndNull...}))
            array->add(object);
        return array;
    }

    void setObject(engine::Object* object) { add(object); }
    std::size_t fetchObjectCount() const { return size(); }

    // Null past the end.
    engine::Object* fetchObject(std::size_t index) const { return at(index); }
};
