#pragma once

#include "engine/core/Files.h"

// Where things are on a desktop system, and what language it speaks.
namespace engine::desktop {

// A file or folder that comes with the program: beside its binary, as in a build, or in this folder of its prefix.
std::optional<Path> findOwn(const char* name, const Path& installFolder);

// Under XDG_DATA_HOME, or else under the home folder; it is made when something is first written there. Nothing, said
// in one line, if there is no home folder.
std::optional<Path> dataDirectory(const char* productName);

// Where a running program keeps what it needs only while it runs: TMPDIR, or else /tmp.
Path temporaryFolder();

// The two-letter code of the locale's language, whether or not the locale is installed.
std::string language();

// Opens each of the standard input, output and error that is closed on /dev/null, so that no file that the process
// opens later takes its number and gets what is written there. For the start, before anything else is opened.
void openStandardDescriptors();

} // namespace engine::desktop
