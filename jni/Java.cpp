#include "jni/Java.h"

#include "engine/core/Log.h"

namespace java {
namespace {

// JNI's own string functions speak a modified UTF-8, which spells the characters beyond U+FFFF differently. So text
// crosses as bytes, and String converts it.
constexpr const char* charset = "UTF-8";

JavaVM* virtualMachine = nullptr;

// The calling thread's JNI environment. The local references that are made while it lives end with it.
class Scope {
public:
    Scope() {
        constexpr jint capacity = 16;
        virtualMachine->GetEnv(reinterpret_cast<void**>(&env_), version);
        if (env_->PushLocalFrame(capacity) != JNI_OK)
            env_->FatalError("No memory for a call into Java");
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { env_->PopLocalFrame(nullptr); }

    JNIEnv* operator->() const { return env_; }

    // Whether an exception is pending.
    bool threw() const { return env_->ExceptionCheck(); }

    // Tells whether there was an exception to clear.
    bool caught() const {
        const bool pending = env_->ExceptionCheck();
        env_->ExceptionClear();
        return pending;
    }

private:
    JNIEnv* env_ = nullptr;
};

// Null if Java has no memory for it, whose OutOfMemoryError is then pending.
jobject newString(const Scope& env, std::string_view text) {
    const auto length = static_cast<jsize>(text.size());
    jbyteArray bytes = env->NewByteArray(length);
    if (env.threw())
        return nullptr;
    env->SetByteArrayRegion(bytes, 0, length, reinterpret_cast<const jbyte*>(text.data()));
    jclass type = env->FindClass("java/lang/String");
    if (env.threw())
        return nullptr;
    jmethodID constructor = env->GetMethodID(type, "<init>", "([BLjava/lang/String;)V");
    if (env.threw())
        return nullptr;
    jstring charsetName = env->NewStringUTF(charset);
    if (env.threw())
        return nullptr;
    jobject string = env->NewObject(type, constructor, bytes, charsetName);
    return env.threw() ? nullptr : string;
}

// After a lookup of `type` failed. A class whose static initializer threw is missing from then on, and the first
// lookup, which saw it throw, says so.
void noteLookupFailed(const Scope& env, const char* type) {
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    jclass initializerError = env->FindClass("java/lang/ExceptionInInitializerError");
    if (env.caught() || !env->IsInstanceOf(thrown, initializerError))
        return;
    jmethodID getCause = env->GetMethodID(initializerError, "getCause", "()Ljava/lang/Throwable;");
    jobject cause = env.threw() ? nullptr : env->CallObjectMethod(thrown, getCause);
    std::string said = "an exception";
    if (!env.caught() && cause) {
        jmethodID toString = env->GetMethodID(env->GetObjectClass(cause), "toString", "()Ljava/lang/String;");
        auto* text = env.threw() ? nullptr : static_cast<jstring>(env->CallObjectMethod(cause, toString));
        if (!env.caught())
            said = textOf(text).value_or(said);
        env.caught(); // of a text that Java had no memory for
    }
    engine::logError("%s is left out, as its static initializer threw %s", type, said.c_str());
}

// Nothing if there is no such method; null if it returns no object.
std::optional<jobject> invoke(const Scope& env, const engine::JavaMethod& method,
                              std::initializer_list<const char*> arguments) {
    jclass owner = env->FindClass(method.owner);
    if (!owner) {
        noteLookupFailed(env, method.owner);
        return std::nullopt;
    }
    jmethodID id = env->GetStaticMethodID(owner, method.name, method.signature);
    if (env.caught())
        return std::nullopt;

    std::vector<jvalue> values;
    for (const char* argument : arguments) {
        values.push_back({.l = newString(env, argument)});
        if (env.threw()) {
            env.caught();
            engine::logError("%s.%s is not called: Java has no memory for its arguments", method.owner, method.name);
            return nullptr;
        }
    }
    jobject result = nullptr;
    if (std::string_view(method.signature).ends_with(")V"))
        env->CallStaticVoidMethodA(owner, id, values.data());
    else
        result = env->CallStaticObjectMethodA(owner, id, values.data());
    if (!env.caught())
        return result;
    engine::logDebug("%s.%s threw an exception", method.owner, method.name);
    return nullptr;
}

} // namespace

void setVirtualMachine(JavaVM* machine) {
    virtualMachine = machine;
}

bool call(const engine::JavaMethod& method, std::initializer_list<const char*> arguments) {
    const Scope env;
    return invoke(env, method, arguments).has_value();
}

std::optional<std::string> ask(const engine::JavaMethod& method, std::initializer_list<const char*> arguments) {
    const Scope env;
    std::optional<std::string> text = textOf(static_cast<jstring>(invoke(env, method, arguments).value_or(nullptr)));
    env.caught(); // of a text that Java had no memory for
    return text;
}

void throwNew(JNIEnv* env, const char* type, const char* message) {
    if (jclass exception = env->FindClass(type)) // else the error of its lookup is pending
        env->ThrowNew(exception, message);
}

std::optional<std::string> textOf(jstring string) {
    if (!string)
        return std::nullopt;
    const Scope env;
    jmethodID getBytes = env->GetMethodID(env->GetObjectClass(string), "getBytes", "(Ljava/lang/String;)[B");
    if (env.threw())
        return std::nullopt;
    jstring charsetName = env->NewStringUTF(charset);
    if (env.threw())
        return std::nullopt;
    auto* bytes = static_cast<jbyteArray>(env->CallObjectMethod(string, getBytes, charsetName));
    if (env.threw())
        return std::nullopt;
    const jsize length = env->GetArrayLength(bytes);
    std::string text(static_cast<std::size_t>(length), '\0');
    env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(text.data()));
    return text;
}

std::optional<std::vector<std::string>> textsOf(jobjectArray strings) {
    std::vector<std::string> texts;
    for (jsize index = 0, count = Scope()->GetArrayLength(strings); index < count; ++index) {
        const Scope env;
        auto* string = static_cast<jstring>(env->GetObjectArrayElement(strings, index));
        std::optional<std::string> text = textOf(string);
        if (!text)
            return std::nullopt;
        texts.push_back(std::move(*text));
    }
    return texts;
}

} // namespace java
