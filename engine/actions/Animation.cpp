/*
 * Builds a flip-book as one sequence, with an instant call and then a wait for each picture.
 */
#include "engine/actions/Animation.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

namespace engine::actions {

Action* animate(float delay, std::span<Texture* const> pictures) {
    std::vector<Action*> steps;
    for (Texture* picture : pictures) {
        // As the closure holds a Ref, the picture lasts through later runs.
        steps.push_back(call([held = Ref(picture)](Node& node) {
            if (auto* sprite = dynamic_cast<Sprite*>(&node); sprite && held)
                sprite->show(held.get());
        }));
        steps.push_back(wait(delay));
    }
    return sequence(steps);
}

} // namespace engine::actions
