/*
 * Keeps a button's picture in step with its state: the setters store their value and call
 * refresh(), which chooses the texture afresh.
 */
#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem::MenuItem(Pictures pictures, Handler handler) : pictures_(std::move(pictures)), handler_(std::move(handler)) {
    refresh();
}

void MenuItem::setNormalPicture(Texture* picture) {
    pictures_.normal = picture;
    refresh();
}

void MenuItem::setSelectedPicture(Texture* picture) {
    pictures_.selected = picture;
    refresh();
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    refresh();
}

void MenuItem::setSelected(bool selected) {
    selected_ = selected;
    refresh();
}

void MenuItem::activate() {
    if (enabled_ && handler_)
        handler_(*this);
}

void MenuItem::refresh() {
    // Disabled wins over selected, so an item that is both shows its disabled picture.
    const Ref<Texture>& wanted = !enabled_ ? pictures_.disabled : selected_ ? pictures_.selected : pictures_.normal;
    show((wanted ? wanted : pictures_.normal).get());
    // Comes after show(), which would otherwise leave the item with the size of a pressed or
    // disabled picture.
    setSize(pictures_.normal ? pictures_.normal->size() : Size{});
}

} // namespace engine
