#include "engine/actions/Distort.h"

#include "engine/scene/Node.h"

namespace engine::actions {
namespace {

class Distort final : public Action {
public:
    Distort(float duration, Afterwards afterwards, Distortion distortion)
        : Action(duration), passes_(afterwards == Afterwards::passes), distortion_(std::move(distortion)) {}

    void seek(double time) override {
        node().setEffect(effect_.get());
        if (passes_ && time == duration())
            effect_->hide();
        else
            effect_->show(progressAt(time));
    }

    // This leaves the node alone: a group also stops parts that it has not started, whose last node may be gone.
    void stop() override {
        Action::stop();
        if (passes_ && effect_)
            effect_->hide();
    }

private:
    // Each run has an effect of its own, as the last one may have stayed on another node.
    void begin() override { effect_ = new Effect(distortion_); }

    bool passes_;
    Distortion distortion_;
    Ref<Effect> effect_;
};

} // namespace

Action* distort(float duration, Afterwards afterwards, Distortion distortion) {
    return make<Distort>(duration, afterwards, std::move(distortion));
}

} // namespace engine::actions
