/*
 * Loads a button's pictures by file name. A new button needs only its normal picture, and a later
 * change takes effect only if its file gives a texture.
 */
#include "Classes/toolkit/QelButtonImage.h"

#include "engine/Engine.h"

namespace {

// A null name means that no picture is wanted, and never reaches the texture store.
engine::Texture* picture(const char* file) {
    return file ? engine::textures().get(file) : nullptr;
}

} // namespace

QelButtonImage* QelButtonImage::withHandler(const char* normal, const char* selected, const char* disabled,
                                            Handler handler) {
    // A selected or disabled picture that is missing stays null and doesn't prevent the button.
    Pictures pictures{picture(normal), picture(selected), picture(disabled)};
    return pictures.normal ? engine::make<QelButtonImage>(std::move(pictures), std::move(handler)) : nullptr;
}

void QelButtonImage::changeNormalImage(const char* file) {
    if (engine::Texture* texture = picture(file))
        setNormalPicture(texture);
}

void QelButtonImage::changeSelectedImage(const char* file) {
    if (engine::Texture* texture = picture(file))
        setSelectedPicture(texture);
}
