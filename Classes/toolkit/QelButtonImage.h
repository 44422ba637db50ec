#pragma once

#include "Classes/toolkit/QelNode.h"
#include "engine/scene/MenuItem.h"

// A button for a menu. The factories give null if its normal picture can't be made; the log names the file.
// A selector is called on its target with the button. The target is not retained.
class QelButtonImage : public QelNode<engine::MenuItem> {
public:
    using QelNode::QelNode;

    static QelButtonImage* imageAdd(const char* normal, const char* selected, const char* disabled = nullptr) {
        return withHandler(normal, selected, disabled, {});
    }

    template <class Target>
    static QelButtonImage* imageAdd(const char* normal, const char* selected, Target* target,
                                    void (Target::*selector)(engine::Object*)) {
        return imageAdd(normal, selected, nullptr, target, selector);
    }

    template <class Target>
    static QelButtonImage* imageAdd(const char* normal, const char* selected, const char* disabled, Target* target,
                                    void (Target::*selector)(engine::Object*)) {
        return withHandler(normal, selected, disabled, [=](engine::MenuItem& item) { (target->*selector)(&item); });
    }

    // A file that can't be read leaves the picture as it is.
    void changeNormalImage(const char* file);
    void changeSelectedImage(const char* file);

    void applyColor(float red, float green, float blue) { setTint({lowByte(red), lowByte(green), lowByte(blue)}); }
    void applyEnabled(bool enabled) { setEnabled(enabled); }
    bool fetchEnable() const { return enabled(); }

private:
    static QelButtonImage* withHandler(const char* normal, const char* selected, const char* disabled, Handler handler);
};
