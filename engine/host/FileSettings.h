#pragma once

#include "engine/core/Files.h"
#include "engine/host/Settings.h"

#include <map>

namespace engine {

// Settings in an XML file, which is replaced whole or not at all; without a file, for this run only. A damaged file
// reads as empty. A failed write is logged once, and again only if it fails otherwise or once a write has succeeded.
class FileSettings final : public Settings {
public:
    using Values = std::map<std::string, std::string>;

    explicit FileSettings(std::optional<Path> file)
        : file_(std::move(file)),
          values_(file_ ? parse(readFile(*file_, sizeLimit::settings).value_or("")) : Values{}) {}

    static Values parse(std::string_view xml);

private:
    std::optional<std::string> read(const std::string& key) override;
    void write(const std::string& key, const std::string& value) override;
    void save() override;

    std::optional<Path> file_;
    Values values_;
    bool unsaved_ = false;
    std::optional<std::string> lastFailure_;
};

} // namespace engine
