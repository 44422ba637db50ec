/*
 * Forwards the host's calls and settings to static Java methods, where a missing method or an
 * exception comes back as false, a default or nothing.
 */
#include "jni/JavaHost.h"

#include "jni/Java.h"

namespace {

constexpr const char* preferences = "velmora/engine/EnginePreferences";

} // namespace

// Without a directory the Java part is not opened, and keeps the settings for this run only.
JavaHost::JavaHost(std::optional<engine::Path> directory) : directory_(std::move(directory)) {
    // Reads the member, as the parameter has been moved from.
    if (directory_)
        java::call({preferences, "open", "(Ljava/lang/String;)V"}, {directory_->c_str()});
}

// A null argument means a method without parameters. True even if the method throws: false says
// that it was not found.
bool JavaHost::call(const engine::JavaMethod& method, const char* argument) {
    return argument ? java::call(method, {argument}) : java::call(method);
}

// English also where Java returns null or throws.
std::string JavaHost::language() {
    return java::ask({"velmora/engine/EngineSupport", "getCurrentLanguage", "()Ljava/lang/String;"}).value_or("en");
}

std::optional<std::string> JavaHost::read(const std::string& key) {
    return java::ask({preferences, "get", "(Ljava/lang/String;)Ljava/lang/String;"}, {key.c_str()});
}

// A failure does not reach the caller, and text ends at its first zero byte.
void JavaHost::write(const std::string& key, const std::string& value) {
    java::call({preferences, "set", "(Ljava/lang/String;Ljava/lang/String;)V"}, {key.c_str(), value.c_str()});
}

void JavaHost::save() {
    java::call({preferences, "flush", "()V"});
}

void JavaHost::finishWriting() {
    java::call({preferences, "finish", "()V"});
}
