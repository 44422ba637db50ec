/*
 * Shows messages one at a time on cards that are children of the director's overlay, which serves
 * as the queue: its front child is on show, the rest wait unbuilt. showMessageBox() appends a card
 * and opens it if it is alone. A tap or the end of the reading time closes the card, and once it
 * has slid out, giveWay() removes it and opens the next.
 */
#include "engine/scene/MessageBox.h"

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Easing.h"
#include "engine/scene/Label.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

constexpr float margin = 24;
constexpr float slideTime = 0.3f;
constexpr float readingTime = 6;

Image roundedCard(Size size) {
    Image image(static_cast<int>(size.width), static_cast<int>(size.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Point offset = Point{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} - size.centre();
            // How far the pixel lies outside the inner rectangle, which is a margin smaller on all
            // sides; both are above 0 just in the corners, which makes those round.
            const float dx = std::max(std::abs(offset.x) - (size.width / 2 - margin), 0.f);
            const float dy = std::max(std::abs(offset.y) - (size.height / 2 - margin), 0.f);
            // Opacity drops from 0.95 to 0 within about a pixel, which smooths the edge: at a
            // distance of 22.5 it is 23 - 22.5 = 0.5.
            const float cover = std::min(margin - 1 - std::sqrt(dx * dx + dy * dy), 0.95f);
            image.at(x, y) = Color{36, 44, 92, channelOf(cover)}.premultiplied();
        }
    }
    return image;
}

// Built as it opens, so that a card that waits costs nothing to make, to draw or to drop.
class Card final : public Layer {
public:
    Card(std::string text, std::string title, bool overflowed)
        : text_(std::move(text)), title_(std::move(title)), overflowed_(overflowed) {}

    void open() {
        build();
        setTouchEnabled(true);
        slideTo(windowSize().height - margin - size().height, easing::out(easing::back));
        timeline().schedule(&Card::close, Timing::once(readingTime));
    }

    bool says(const std::string& text, const std::string& title) const { return text == text_ && title == title_; }

    // Whether it came in a run of cards that overflowed the room to wait, which ends once none waits.
    bool overflowed() const { return overflowed_; }

    std::optional<ClaimRule> claimRule() const override { return ClaimRule{.priority = -1000, .swallows = true}; }

    bool touchBegan(const Touch& touch) override {
        if (!bounds().contains(touch.location))
            return false;
        close(0);
        return true;
    }

private:
    void build() {
        const float width = windowSize().width - 2 * margin;
        const int textWidth = static_cast<int>(width - 2 * margin);
        auto* heading = make<Label>(title_, TextStyle{"", 32, textWidth});
        auto* body = make<Label>(text_, TextStyle{"", 22, textWidth});
        // The 2.5 margins are 24 above the heading, 24 below the text and 12 between them.
        const Size card{width, heading->size().height + body->size().height + 2.5f * margin};
        auto* ground = make<Sprite>(make<Texture>([card] { return roundedCard(card); }));

        ground->setPosition(card.centre());
        heading->setPosition({width / 2, card.height - margin - heading->size().height / 2});
        heading->setTint({255, 214, 74});
        body->setPosition({width / 2, margin + body->size().height / 2});
        // All have z 0 and so draw in the order of adding; the ground must come first, or it would
        // cover the text.
        for (Node* part : std::array<Node*, 3>{ground, heading, body})
            add(part);
        setSize(card);
        setPosition({margin, windowSize().height});
    }

    void slideTo(float y, std::function<float(float)> curve) {
        // A tap can come while the card still slides in; without this, two moves would steer one
        // position.
        timeline().stopActions();
        timeline().run(actions::eased(actions::moveTo(slideTime, {margin, y}), std::move(curve)));
    }

    void close(float /*elapsed*/) {
        slideTo(windowSize().height, easing::power(2));
        timeline().schedule(&Card::giveWay, Timing::once(slideTime));
    }

    void giveWay(float /*elapsed*/) {
        // Fetched before the removal, which clears parent(). The reference then shows the list
        // without this card, so its front is the next message.
        const auto& cards = parent()->children();
        removeFromParent();
        if (!cards.empty())
            static_cast<Card&>(*cards.front()).open();
    }

    std::string text_, title_;
    bool overflowed_;
};

// The cast is unchecked, so the overlay must hold nothing but cards.
const Card& cardOf(const Ref<Node>& node) {
    return static_cast<const Card&>(*node);
}

} // namespace

void showMessageBox(const std::string& text, const std::string& title) {
    Node& overlay = director().overlay();
    const auto& cards = overlay.children(); // the first on show, the others waiting
    if (!cards.empty() && cardOf(cards.back()).says(text, title))
        return;
    logDebug("Message box: %s: %s", title.c_str(), text.c_str());
    // The mark passes from card to card while one waits, so further overflows in the same run log
    // no second error.
    const bool inRun = cards.size() > 1 && cardOf(cards.back()).overflowed();
    const bool full = cards.size() > mostMessagesWaiting;
    if (full) {
        if (!inRun)
            logError("Messages come faster than they can be read: only the latest %zu wait to be shown",
                     mostMessagesWaiting);
        // Index 0 is on show and stays; index 1 has waited longest.
        cards[1]->removeFromParent();
    }
    auto* card = make<Card>(text, title, full || inRun);
    overlay.add(card);
    if (cards.size() == 1)
        card->open();
}

} // namespace engine
