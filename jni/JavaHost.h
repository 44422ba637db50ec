#pragma once

#include "engine/host/Host.h"

// The host in a JVM: the Java part takes the calls, knows the language and keeps the settings.
class JavaHost final : public engine::Host, private engine::Settings {
public:
    explicit JavaHost(std::optional<engine::Path> directory);

    bool call(const engine::JavaMethod& method, const char* argument) override;
    std::string language() override;
    std::optional<engine::Path> writableDirectory() override { return directory_; }
    engine::Settings& settings() override { return *this; }

private:
    std::optional<std::string> read(const std::string& key) override;
    void write(const std::string& key, const std::string& value) override;
    void save() override;
    void finishWriting() override;

    std::optional<engine::Path> directory_;
};
