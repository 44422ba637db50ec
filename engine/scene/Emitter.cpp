/*
 * Turns a property list into emitters, all or nothing. parseEmitters() walks the dictionaries and
 * passes each key with the element after it to readEntry(), where the member's type picks the
 * read() overload. One unknown key, malformed value or impossible emitter refuses the whole text,
 * while absent keys leave the defaults of Emitter.
 */
#include "engine/scene/Emitter.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>

namespace engine {
namespace {

constexpr float largestNumber = 1e5f;
// Of all the emitters of a file together.
constexpr float mostLiveParticles = 5000;

bool is(pugi::xml_node node, std::string_view name) {
    return node.name() == name;
}

// Whether all of the text is a number.
template <class Number, class... Base>
bool parse(std::string_view text, Number& number, Base... base) {
    // Text left over after the number fails, so "12px" is refused, as is "2.5" for an int.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base...);
    return error == std::errc() && end == text.data() + text.size();
}

template <class Number>
requires std::is_arithmetic_v<Number>
bool read(pugi::xml_node value, Number& number) {
    // The comparison is false for NaN, which from_chars() accepts, so that is refused along with
    // infinity and anything beyond 100000 either way.
    return (is(value, "real") || is(value, "integer")) && parse(value.child_value(), number) &&
           std::abs(static_cast<float>(number)) <= largestNumber;
}

bool read(pugi::xml_node value, bool& flag) {
    flag = is(value, "true");
    return flag || is(value, "false");
}

bool read(pugi::xml_node value, std::string& text) {
    text = value.child_value();
    return is(value, "string");
}

bool read(pugi::xml_node value, Emitter::Range& range) {
    // An array of 10 and 20 gives low 10 and high 20; a plain number gives both ends the same
    // value. An empty array fails, as its absent child has no name.
    if (is(value, "array"))
        return read(value.first_child(), range.low) && read(value.last_child(), range.high);
    return read(value, range.low) && read(value, range.high);
}

bool read(pugi::xml_node value, std::vector<Color>& colours) {
    for (const pugi::xml_node entry : value) {
        const std::string_view text = entry.child_value();
        unsigned rgb = 0;
        if (text.size() != 7 || text[0] != '#' || !parse(text.substr(1), rgb, 16))
            return false;
        // Red is in the highest byte: "#ff8000" gives 255, 128 and 0.
        colours.push_back({static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                           static_cast<std::uint8_t>(rgb)});
    }
    return is(value, "array");
}

bool readEntry(std::string_view key, pugi::xml_node value, Emitter& e) {
    // A match whose value can't be read is false as well, so the chain runs on to its end and the
    // entry fails.
    const auto field = [&](std::string_view name, auto& member) { return key == name && read(value, member); };
    return field("picture", e.picture) || field("frames", e.frames) || field("additive", e.additive) ||
           field("colours", e.colours) || field("delay", e.delay) || field("burst", e.burst) || field("rate", e.rate) ||
           field("duration", e.duration) || field("warmUp", e.warmUp) || field("gravityX", e.gravityX) ||
           field("gravityY", e.gravityY) || field("drag", e.drag) || field("fadeIn", e.fadeIn) ||
           field("fadeOut", e.fadeOut) || field("life", e.life) || field("x", e.x) || field("y", e.y) ||
           field("direction", e.direction) || field("speed", e.speed) || field("size", e.size) ||
           field("growth", e.growth) || field("rotation", e.rotation) || field("spin", e.spin) ||
           field("sway", e.sway) || field("swayRate", e.swayRate) || field("flutter", e.flutter);
}

bool isPossible(const Emitter& e) {
    return !e.picture.empty() && e.frames > 0 && e.burst >= 0 && e.rate >= 0 && e.duration >= 0 && e.drag >= 0 &&
           e.life.low > 0 && e.life.low <= e.life.high;
}

// The most particles that it shows at once.
float liveParticles(const Emitter& e) {
    // With a burst of 20, a rate of 50 and a life of up to 2, an endless emitter counts 20 + 50 *
    // 2 = 120; one lasting 0.5 counts 45.
    return static_cast<float>(e.burst) + e.rate * std::min(e.life.high, e.duration);
}

} // namespace

std::optional<std::vector<Emitter>> parseEmitters(std::string_view xml) {
    pugi::xml_document document;
    // Trimming lets a number stand with blanks or line breaks around it.
    if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_trim_pcdata))
        return std::nullopt;
    std::vector<Emitter> emitters;
    float particles = 0;
    for (const pugi::xml_node dictionary : document.child("plist").child("array")) {
        Emitter& emitter = emitters.emplace_back();
        for (const pugi::xml_node key : dictionary.children("key"))
            if (!readEntry(key.child_value(), key.next_sibling(), emitter))
                return std::nullopt;
        // The sum runs over the emitters so far: 3000 and then 2500 is refused.
        if (!isPossible(emitter) || (particles += liveParticles(emitter)) > mostLiveParticles)
            return std::nullopt;
    }
    return emitters.empty() ? std::nullopt : std::optional(std::move(emitters));
}

} // namespace engine
