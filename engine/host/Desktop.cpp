/*
 * Finds the program's files, its data and temporary folders and the language, asking the
 * environment first where a variable applies and falling back to the system or a fixed default. A
 * folder variable counts only if it is absolute, so an empty or relative one is treated as unset.
 */
#include "engine/host/Desktop.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <pwd.h>
#include <unistd.h>

namespace engine::desktop {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The program, or the library when a JVM is the program.
Path ownBinary() {
    Dl_info symbol{};
    link_map* binary = nullptr;
    // Finds the loaded binary that holds this function. The main program's entry has an empty
    // name, and /proc/self/exe then stands in for it.
    dladdr1(reinterpret_cast<void*>(&ownBinary), &symbol, reinterpret_cast<void**>(&binary), RTLD_DL_LINKMAP);
    std::error_code ignored;
    return std::filesystem::canonical(binary && *binary->l_name ? binary->l_name : "/proc/self/exe", ignored);
}

// HOME, or else the user's entry in the password database.
std::optional<Path> homeFolder() {
    if (const Path home = environment("HOME"); home.is_absolute())
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A result of 0 with nothing found means that the user has no entry. The entry's strings lie
    // in the buffer, so the path is copied out before that goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        Path(entry.pw_dir).is_absolute())
        return entry.pw_dir;
    return std::nullopt;
}

} // namespace

std::optional<Path> findOwn(const char* name, const Path& installFolder) {
    const Path folder = ownBinary().parent_path();
    // For a binary in /opt/bin, the name "assets" and the folder share/game, this tries
    // /opt/bin/assets and then /opt/share/game/assets.
    for (const Path& candidate : {folder / name, folder.parent_path() / installFolder / name})
        if (std::error_code ignored; std::filesystem::exists(candidate, ignored))
            return candidate;
    return std::nullopt;
}

std::optional<Path> dataDirectory(const char* productName) {
    if (const Path chosen = environment("XDG_DATA_HOME"); chosen.is_absolute())
        return chosen / productName;
    if (const std::optional<Path> home = homeFolder())
        return *home / ".local/share" / productName;
    logError("Playing without saving: there is no home folder");
    return std::nullopt;
}

Path temporaryFolder() {
    const Path chosen = environment("TMPDIR");
    return chosen.is_absolute() ? chosen : "/tmp";
}

std::string language() {
    // The first variable that is not empty decides: "de_AT.UTF-8" gives "de", while "C.UTF-8"
    // gives "en".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const std::string locale = environment(variable); !locale.empty())
            return locale == "POSIX" || locale.starts_with('C') ? "en" : locale.substr(0, locale.find_first_of("_.@-"));
    return "en";
}

void openStandardDescriptors() {
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // Only EBADF means that the descriptor is closed.
        if (fcntl(standard, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number, which is this one, as those below it are open; unless another thread took it.
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != standard)
            close(null);
    }
}

} // namespace engine::desktop
