#pragma once

#include <optional>
#include <string>

namespace engine {

// The key-value store. A host keeps the values as text; a missing or malformed one reads as false or 0.
class Settings {
public:
    virtual ~Settings() = default;

    bool getBool(const std::string& key) { return read(key) == "true"; }
    void setBool(const std::string& key, bool value) { write(key, value ? "true" : "false"); }
    float getFloat(const std::string& key);
    void setFloat(const std::string& key, float value);

    // Makes what was set last beyond this run.
    virtual void flush() = 0;

protected:
    virtual std::optional<std::string> read(const std::string& key) = 0;
    virtual void write(const std::string& key, const std::string& value) = 0;
};

} // namespace engine
