#pragma once

#include "Classes/shell/Language.h"
#include "engine/core/Notifications.h"
#include "engine/host/FileSettings.h"
#include "engine/host/Host.h"

// The host where there is no Java part. Of the calls into that it answers the share, by telling the player where the
// picture is, and the analytics, which have no service here; and it tells the player when the title could not save
// a picture.
class DesktopHost final : public engine::Host {
public:
    // Without a directory nothing is saved.
    explicit DesktopHost(std::optional<engine::Path> directory)
        : directory_(std::move(directory)),
          settings_(directory_ ? std::optional(*directory_ / "settings.xml") : std::nullopt) {}

    // For the engine that it serves, once there is one.
    void observe(engine::Notifications& notifications);

    bool call(const engine::JavaMethod& method, const char* argument) override;
    std::string language() override;
    std::optional<engine::Path> writableDirectory() override { return directory_; }
    engine::Settings& settings() override { return settings_; }

private:
    void tellOfPicture(const char* name, const Localised<const char*>& heading);

    std::optional<engine::Path> directory_;
    engine::FileSettings settings_;
};
