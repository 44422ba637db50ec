#pragma once

#include "engine/host/Host.h"

#include <jni.h>

#include <initializer_list>

// Calls into Java, for a thread that is inside a native method: classes are then looked up by that method's own class
// loader. No call leaves an exception pending or a local reference behind. All text is UTF-8.
namespace java {

inline constexpr jint version = JNI_VERSION_1_4;

void setVirtualMachine(JavaVM* machine);

// Drops what the method returns or throws. False if there is no such method.
bool call(const engine::JavaMethod& method, std::initializer_list<const char*> arguments = {});

// For a method that returns a string. Nothing if that is null, or if the method is missing or throws.
std::optional<std::string> ask(const engine::JavaMethod& method, std::initializer_list<const char*> arguments = {});

// For a native method, which then returns at once: `type` is the exception's class, as "java/lang/Exception".
void throwNew(JNIEnv* env, const char* type, const char* message);

// Nothing for null, or where Java has no memory for the text, whose OutOfMemoryError is then pending: the native
// method returns at once, so that its caller gets it.
std::optional<std::string> textOf(jstring string);
// Nothing if one of them is null, or as textOf() where Java has no memory for one.
std::optional<std::vector<std::string>> textsOf(jobjectArray strings);

} // namespace java
