#include "engine/host/Desktop.h"

#include <cstdlib>

#include <dlfcn.h>
#include <link.h>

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
    dladdr1(reinterpret_cast<void*>(&ownBinary), &symbol, reinterpret_cast<void**>(&binary), RTLD_DL_LINKMAP);
    std::error_code ignored;
    return std::filesystem::canonical(binary && *binary->l_name ? binary->l_name : "/proc/self/exe", ignored);
}

} // namespace

std::optional<Path> findOwn(const char* name, const Path& installFolder) {
    const Path folder = ownBinary().parent_path();
    for (const Path& candidate : {folder / name, folder.parent_path() / installFolder / name})
        if (std::error_code ignored; std::filesystem::exists(candidate, ignored))
            return candidate;
    return std::nullopt;
}

Path dataDirectory(const char* productName) {
    const Path chosen = environment("XDG_DATA_HOME");
    return (chosen.is_absolute() ? chosen : Path(environment("HOME")) / ".local/share") / productName;
}

std::string language() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const std::string locale = environment(variable); !locale.empty())
            return locale == "POSIX" || locale.starts_with('C') ? "en" : locale.substr(0, locale.find_first_of("_.@-"));
    return "en";
}

} // namespace engine::desktop
