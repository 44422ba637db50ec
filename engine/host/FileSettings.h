#pragma once

#include "engine/core/Files.h"
#include "engine/host/Settings.h"

#include <map>

namespace engine {

// Settings in an XML file, which is replaced whole or not at all; without a file, for this run only. A damaged file
// reads as empty. The file is written on a thread of its own (FileReplacer), and one that failed is written again
// with the next flush.
class FileSettings final : public Settings {
public:
    using Values = std::map<std::string, std::string>;

    explicit FileSettings(std::optional<Path> file)
        : values_(file ? parse(readFile(*file, sizeLimit::settings).value_or("")) : Values{}) {
        if (file)
            replacer_.emplace(std::move(*file));
    }

    static Values parse(std::string_view xml);

    void finishWriting() override {
        if (replacer_)
            replacer_->finish();
    }

private:
    std::optional<std::string> read(const std::string& key) override;
    void write(const std::string& key, const std::string& value) override;
    void save() override;

    Values values_;
    bool unsaved_ = false;
    std::optional<FileReplacer> replacer_; // with a file
};

} // namespace engine
