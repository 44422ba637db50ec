/*
 * Builds the pieces screens are made of, placing them by design points that stretched() converts.
 * Pictures and particles take canvasFactors() unless a picture's caller passes another scale;
 * labels and buttons take the uniform layout scale and so keep their proportions. Nodes join their
 * parent first and are scaled afterwards.
 */
#include "Classes/screens/Screen.h"

#include "Classes/screens/HelloWorld.h"
#include "Classes/toolkit/QelActions.h"

QelImage* addPicture(engine::Node* parent, const char* file, engine::Point position, engine::Point scale) {
    QelImage* picture = QelImage::imageAdd(file);
    // A picture that could not be had comes back null, and a blank QelImage takes its place, so
    // callers may use the result unchecked.
    picture = addedTo(parent, picture ? picture : engine::make<QelImage>(), stretched(position));
    picture->setScale(scale);
    return picture;
}

engine::Node* addParticles(engine::Node* parent, const char* file, engine::Point position) {
    auto* particles = addedTo(parent, engine::make<engine::ParticleSystem>(file), stretched(position));
    particles->setScale(canvasFactors());
    return particles;
}

void addParticlePictures(Pictures& pictures, std::initializer_list<const char*> particleFiles) {
    for (const char* file : particleFiles)
        for (const engine::Emitter& emitter : engine::Engine::current().emitters.get(file))
            pictures.push_back(emitter.picture);
}

engine::Label* addLabel(engine::Node* parent, const std::string& text, const engine::TextStyle& style,
                        engine::Point position, engine::Color color) {
    auto* label = addedTo(parent, engine::make<engine::Label>(text, style), stretched(position));
    label->setScale(uniform());
    label->setTint(color);
    return label;
}

Button addButton(engine::Node* parent, QelButtonImage* item, engine::Point position) {
    if (!item)
        item = engine::make<QelButtonImage>();
    item->applyScale(layoutScale());
    QelButton* menu = QelButton::btnAdd(parent, item);
    menu->setPosition(stretched(position));
    return {item, menu};
}

// The scale targets are absolute, hence layoutScale(): with smallest 0.8 and a layout scale of
// 1.5, the node goes to 1.2 and back to 1.5. Two pulses take 5.2 seconds and the turn 1.5, so a
// round lasts 6.7.
engine::Action* beckoning(float smallest) {
    engine::Action* pulse = QelSequence::applySequence(QelScaleTo::applyScale(1.3f, smallest * layoutScale()),
                                                       QelScaleTo::applyScale(1.3f, layoutScale()), nullptr);
    return QelRepeatForever::applyRepeatForever(
        QelSequence::applySequence(QelRepeat::applyRepeat(pulse, 2), QelRotateBy::applyRotate(1.5f, 360), nullptr));
}

void returnToTitle() {
    engine::director().replace(HelloWorld::scene());
}
