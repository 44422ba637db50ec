#pragma once

#include "engine/core/Log.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

// Posted when the drawing context has been made anew.
inline constexpr const char* surfaceRestoredEvent = "event_come_to_foreground";

// Named events. An observer stays for as long as the engine does.
class Notifications {
public:
    void observe(const std::string& event, std::function<void()> observer) {
        observers_.emplace(event, std::move(observer));
    }

    void post(const std::string& event) const {
        logDebug("Notification: %s", event.c_str());
        for (auto [entry, end] = observers_.equal_range(event); entry != end; ++entry)
            entry->second();
    }

private:
    std::multimap<std::string, std::function<void()>> observers_;
};

} // namespace engine
