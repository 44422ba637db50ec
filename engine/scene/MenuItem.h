#pragma once

#include "engine/scene/Sprite.h"

#include <functional>

namespace engine {

// A button of a Menu. It has the size of its normal picture, which also stands in for any picture that it lacks.
class MenuItem : public Sprite {
public:
    struct Pictures {
        Ref<Texture> normal, selected, disabled;
    };
    using Handler = std::function<void(MenuItem&)>;

    explicit MenuItem(Pictures pictures = {}, Handler handler = {});

    void setNormalPicture(Texture* picture);
    void setSelectedPicture(Texture* picture);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // The pressed look.
    bool selected() const { return selected_; }
    void setSelected(bool selected);

    // Calls the handler, unless the item is disabled.
    void activate();

private:
    void refresh();

    Pictures pictures_;
    Handler handler_;
    bool enabled_ = true;
    bool selected_ = false;
};

} // namespace engine
