#pragma once

#include "engine/core/Files.h"
#include "engine/render/Texture.h"
#include "engine/scene/Emitter.h"
#include "engine/scene/Node.h"

#include <map>

namespace engine {

// The particle files of the assets folder by name.
class EmitterCache {
public:
    explicit EmitterCache(Path folder) : folder_(std::move(folder)) {}

    // Empty if the file can't be read, which is logged the first time.
    const std::vector<Emitter>& get(const std::string& name);

private:
    Path folder_;
    std::map<std::string, std::vector<Emitter>> files_;
};

// Shows a particle file; nothing, if that can't be read. No particle is stored: each is a function of its number and
// the system's age, so the show is the same at any frame rate and allocates nothing.
class ParticleSystem : public Node {
public:
    explicit ParticleSystem(const std::string& file);

    void update(float elapsed) override { age_ += elapsed; }
    bool changesByItself() const override; // until its last particle is gone

protected:
    void paint(Painter& painter, const Transform& toCanvas) const override;

private:
    struct Stream {
        const Emitter* emitter = nullptr;
        Ref<Texture> texture;
        std::uint64_t seed = 0;

        void paint(Painter& painter, const Transform& toCanvas, double systemAge) const;
        void paintParticle(Painter& painter, const Transform& toCanvas, std::uint64_t number, float age) const;
    };

    std::vector<Stream> streams_;
    double age_ = 0;
};

} // namespace engine
