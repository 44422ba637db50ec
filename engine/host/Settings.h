#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

// The key-value store. A host keeps the values as text; a missing or malformed one reads as false or 0. A value reads
// back as set at once; only the writing of the store is put off.
class Settings {
public:
    virtual ~Settings() = default;

    bool getBool(const std::string& key) { return read(key) == "true"; }
    void setBool(const std::string& key, bool value) { write(key, value ? "true" : "false"); }
    float getFloat(const std::string& key);
    void setFloat(const std::string& key, float value);

    // Asks for what was set so far to last beyond this run. The engine does that once, after the frame, however
    // often the frame asked.
    void flush() { flushAsked_ = true; }

    // Writes the store if a flush was asked for since the last time. The writing may go on in the background.
    void carryOutFlush() {
        if (std::exchange(flushAsked_, false))
            save();
    }

    // Waits until what carryOutFlush() wrote is written.
    virtual void finishWriting() {}

protected:
    virtual std::optional<std::string> read(const std::string& key) = 0;
    virtual void write(const std::string& key, const std::string& value) = 0;
    virtual void save() = 0;

private:
    bool flushAsked_ = false;
};

} // namespace engine
