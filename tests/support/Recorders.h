/*
 * In-memory doubles for the engine's settings, host, audio, renderer and log, which let a test run
 * the engine and then look at what it asked for. Most keep their records in public fields that a
 * test reads or sets directly, while the renderer draws nothing and the log recorder hands its
 * lines over under a lock.
 */
#pragma once

#include "engine/Engine.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

// The outside world as the tests supply it.

using Lines = std::vector<std::string>;

class MemorySettings final : public engine::Settings {
public:
    // `values` changes with each write, `flushed` only at save(), so a test can tell what was
    // written from what was saved.
    std::map<std::string, std::string> values, flushed;
    int saves = 0;

private:
    std::optional<std::string> read(const std::string& key) override {
        // contains() comes first because values[key] would insert an empty entry for a missing
        // key.
        return values.contains(key) ? std::optional(values[key]) : std::nullopt;
    }
    void write(const std::string& key, const std::string& value) override { values[key] = value; }
    void save() override {
        flushed = values;
        ++saves;
    }
};

class RecordingHost final : public engine::Host {
public:
    bool call(const engine::JavaMethod& method, const char* argument) override {
        // A null argument gives "name", an empty one "name()".
        calls.push_back(method.name + (argument ? "(" + std::string(argument) + ")" : ""));
        return hasJavaPart;
    }
    std::string language() override { return languageCode; }
    std::optional<engine::Path> writableDirectory() override { return directory; }
    MemorySettings& settings() override { return store; }

    Lines calls;
    bool hasJavaPart = true;
    std::string languageCode = "en";
    std::optional<engine::Path> directory;
    MemorySettings store;
};

// Notes an effect by its file name, and everything else in words.
class RecordingAudio final : public engine::Audio {
public:
    void playMusic(const std::string& name, bool loop) override { heard.push_back((loop ? "loop " : "music ") + name); }
    void setMusicPaused(bool paused) override { heard.emplace_back(paused ? "pause music" : "resume music"); }
    void setAllEffectsPaused(bool paused) override { heard.emplace_back(paused ? "pause effects" : "resume effects"); }
    void stopAllEffects() override { heard.emplace_back("stop effects"); }
    EffectId playEffect(const std::string& name, bool /*loop*/) override {
        heard.push_back(name);
        // The id is the length of `heard`, so it starts at 1 and skips numbers: an effect after
        // one music entry gets 2. Clearing `heard` makes ids repeat.
        return static_cast<EffectId>(heard.size());
    }
    void preloadEffect(const std::string& name) override { decoded.insert(name); }
    void unloadEffect(const std::string& name) override { decoded.erase(name); }

    Lines heard;
    std::set<std::string> decoded;
};

class BlindRenderer final : public engine::Renderer {
public:
    void upload(engine::Texture& /*texture*/) override {}
    void draw(const engine::Frame& /*frame*/, engine::Size /*surface*/, const engine::Kept& /*kept*/,
              std::span<const engine::PixelRect> /*only*/) override {}
    engine::Image drawToImage(const engine::Frame& /*frame*/) override { return {1, 1}; }
    void drawToRows(const engine::Frame& frame, int /*rows*/, const TakeRows& take) override {
        // Hands over the whole blank canvas in one call, whatever `rows` says. The image is a
        // temporary, gone when this statement ends.
        take(engine::Image(static_cast<int>(frame.canvas.width), static_cast<int>(frame.canvas.height)).pixels);
    }
    void restore() override {}
};

// Takes the log for as long as it lives.
class LogRecorder {
public:
    LogRecorder() {
        engine::setLogSink([this](engine::Severity severity, std::string_view line) {
            // The lock keeps a line logged on another thread from colliding with a take. Every
            // severity other than error goes to debug_.
            const std::scoped_lock lock(mutex_);
            (severity == engine::Severity::error ? errors_ : debug_).emplace_back(line);
        });
    }
    // The sink holds `this`, so the recorder must stay where it was made.
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;
    // Clears the sink rather than restoring an earlier one, so recorders must not overlap.
    ~LogRecorder() { engine::setLogSink({}); }

    // The lines since the last time of asking.
    Lines takeErrors() { return take(errors_); }
    Lines takeDebug() { return take(debug_); }

private:
    Lines take(Lines& lines) {
        const std::scoped_lock lock(mutex_);
        // Moves the lines out and leaves an empty list, so each line is handed over once.
        return std::exchange(lines, {});
    }

    std::mutex mutex_;
    Lines errors_, debug_;
};
