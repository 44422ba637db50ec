#pragma once

#include "Classes/toolkit/QelAssert.h"
#include "Classes/toolkit/QelNode.h"
#include "engine/scene/ParticleSystem.h"

// A particle system. One whose file can't be read shows nothing; the log names the file.
class QelParticle : public QelNode<engine::ParticleSystem> {
public:
    using QelNode::QelNode;

    static QelParticle* particleAdd(engine::Node* parent, const char* file, float x, float y) {
        return addedTo(parent, engine::make<QelParticle>(file), {x, y});
    }

    // A system keeps the file that it was made from; this only reports the attempt.
    void particleChange(const char* /*file*/) {
        qelAssertFailed("QelParticle: particle change not implemented.", "jni/../../Classes/QelParticle",
                        "particleChange", 19);
    }
};
