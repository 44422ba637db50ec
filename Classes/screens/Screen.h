#pragma once

#include "Classes/toolkit/Canvas.h"
#include "Classes/toolkit/QelButton.h"
#include "Classes/toolkit/QelButtonImage.h"
#include "Classes/toolkit/QelImage.h"
#include "engine/scene/Label.h"

#include <tuple>

// Picture files by name.
using Pictures = std::vector<std::string>;

// Gives a layer class, which builds itself in `buildscreen`, its two factories. A screen names the pictures that it
// can show in `addPictures`, and in `addPicturesAhead` those that the screens one step from it can show, the likeliest
// first. While its scene runs, the texture cache keeps just those, and preloads what it lacks in that order.
template <class Derived, class Base = engine::Layer>
class Screen : public Base {
public:
    using Base::Base;

    static Derived* create() {
        auto* layer = engine::make<Derived>();
        return layer->buildscreen() ? layer : nullptr;
    }

    static engine::Scene* scene() {
        auto* scene = engine::make<engine::Scene>();
        addedTo(scene, create());
        scene->onStart = &keepPictures;
        return scene;
    }

    static void keepPictures() {
        Pictures pictures;
        Derived::addPictures(pictures);
        Derived::addPicturesAhead(pictures);
        engine::textures().keepOnly(pictures);
    }
};

// What the screens are built with. Positions are design points. None of it gives null: what has no readable picture
// is blank, and the game goes on without it.

inline constexpr engine::Point canvasCentre = designSize.centre();
inline constexpr const char* roundedFace = "Arial Rounded MT Bold";

// The uniform layout scale times a factor.
inline engine::Point uniform(float factor = 1) {
    return engine::Point{1, 1} * (layoutScale() * factor);
}

QelImage* addPicture(engine::Node* parent, const char* file, engine::Point position,
                     engine::Point scale = canvasFactors());
engine::Node* addParticles(engine::Node* parent, const char* file, engine::Point position);
void addParticlePictures(Pictures& pictures, std::initializer_list<const char*> particleFiles);
engine::Label* addLabel(engine::Node* parent, const std::string& text, const engine::TextStyle& style,
                        engine::Point position, engine::Color color);

// A button and the menu that holds just it.
using Button = std::pair<QelButtonImage*, QelButton*>;
Button addButton(engine::Node* parent, QelButtonImage* item, engine::Point position);

template <class Target>
Button addButton(engine::Node* parent, const char* file, engine::Point position, Target* target,
                 void (Target::*selector)(engine::Object*)) {
    return addButton(parent, QelButtonImage::imageAdd(file, file, target, selector), position);
}

// Shrinks and grows twice, then turns once, over and over.
engine::Action* beckoning(float smallest);

// Where a touch is in a layer's own space, which differs from the canvas while the scene is squeezed.
inline engine::Point locationIn(const engine::Node* layer, const engine::Touch& touch) {
    return layer->fromCanvas(touch.location).value_or(engine::nowhere);
}

// Opens the title at once; what the back key does on most screens.
void returnToTitle();
