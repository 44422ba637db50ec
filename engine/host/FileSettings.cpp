/*
 * Holds the settings as a map in memory and converts it from and to XML: parse fills it, write
 * marks it changed, and save hands its text to the replacer.
 */
#include "engine/host/FileSettings.h"

#include <pugixml.hpp>

#include <sstream>
#include <utility>

namespace engine {

FileSettings::Values FileSettings::parse(std::string_view xml) {
    Values values;
    // pugixml can keep the nodes before a syntax error, so testing the result is what makes a
    // damaged file read as empty.
    if (pugi::xml_document document; document.load_buffer(xml.data(), xml.size()))
        for (const pugi::xml_node entry : document.child("settings").children("entry"))
            values[entry.attribute("key").value()] = entry.attribute("value").value();
    return values;
}

void FileSettings::save() {
    // unsaved_ is cleared at the hand-over, whatever comes of the write, so failed() is what
    // brings a lost one back.
    if (!replacer_ || (!unsaved_ && !replacer_->failed()))
        return;
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("settings");
    for (const auto& [key, value] : values_) {
        pugi::xml_node entry = root.append_child("entry");
        entry.append_attribute("key") = key.c_str();
        entry.append_attribute("value") = value.c_str();
    }
    std::ostringstream text;
    document.save(text);
    replacer_->replace(std::move(text).str());
    unsaved_ = false;
}

std::optional<std::string> FileSettings::read(const std::string& key) {
    const auto entry = values_.find(key);
    return entry == values_.end() ? std::nullopt : std::optional(entry->second);
}

void FileSettings::write(const std::string& key, const std::string& value) {
    if (std::exchange(values_[key], value) != value)
        unsaved_ = true;
}

} // namespace engine
