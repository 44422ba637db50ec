#pragma once

#include "engine/core/Files.h"

// Where things are on a desktop system, and what language it speaks.
namespace engine::desktop {

// Looks beside the binary that holds this code: in a build folder, then in an installation.
std::optional<Path> findAssets(const char* productName);

// Under XDG_DATA_HOME. It is made when something is first written there.
Path dataDirectory(const char* productName);

// The two-letter code of the locale's language, whether or not the locale is installed.
std::string language();

} // namespace engine::desktop
