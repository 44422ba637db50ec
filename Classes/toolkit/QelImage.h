#pragma once

#include "Classes/toolkit/QelNode.h"
#include "engine/scene/Sprite.h"

// A picture. The factories give null for one that can't be made; the log names its file.
class QelImage : public QelNode<engine::Sprite> {
public:
    using QelNode::QelNode;

    static QelImage* imageAdd(engine::Node* parent, const char* file, float x, float y);
    static QelImage* imageAdd(engine::Node* parent, const char* file);
    static QelImage* imageAdd(const char* file);
    static QelImage* imageAddWithSpriteFrame(const engine::SpriteFrame* frame);
    static QelImage* imageAddWithSpriteFrameName(const char* frameName);

    // Keeps the picture's size; and the picture itself, if the file can't be read.
    void imageChange(const char* file);

    void applyFlipX(bool flipped) { setFlippedX(flipped); }
    void applyFlipY(bool flipped) { setFlippedY(flipped); }
    void applyColor(int red, int green, int blue) { setTint(lowBytes(red, green, blue)); }
};
