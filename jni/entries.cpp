// All that the library exports. The Java classes that declare these methods say what they do.

#include "Classes/AppDelegate.h"
#include "Classes/shell/AndroidJNI.h"
#include "engine/host/Desktop.h"
#include "engine/host/Device.h"
#include "jni/Java.h"
#include "jni/JavaHost.h"

#include <velmora_app_AndroidJNI.h>
#include <velmora_engine_EngineRenderer.h>

#include <array>
#include <clocale>

namespace {

struct Game {
    JavaHost host{engine::desktop::dataDirectory(velmoraProduct.name)};
    std::unique_ptr<engine::Device> device;
};

// Owned from open to close. A static owner would take an unclosed game down as the JVM exits: on a thread that is not
// the game's, and perhaps in the middle of a frame.
Game* game = nullptr;

} // namespace

extern "C" {

jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    java::setVirtualMachine(vm);
    return java::version;
}

jint Java_velmora_engine_EngineRenderer_nativeOpen(JNIEnv* env, jclass /*type*/, jobjectArray arguments,
                                                   jintArray pixels) {
    // A JVM adopts the user's locale, and the C library's numbers and X11's window title would follow it.
    std::setlocale(LC_ALL, "C");

    auto opening = std::make_unique<Game>();
    auto opened = engine::Device::open(velmoraProduct, java::textsOf(arguments), opening->host);
    if (const auto* exit = std::get_if<engine::Exit>(&opened))
        return exit->report();
    opening->device = std::move(*std::get_if<std::unique_ptr<engine::Device>>(&opened));
    game = opening.release();

    const engine::Size size = game->device->window().pixelSize();
    const std::array sides{static_cast<jint>(size.width), static_cast<jint>(size.height)};
    env->SetIntArrayRegion(pixels, 0, sides.size(), sides.data());
    return velmora_engine_EngineRenderer_OPENED;
}

void Java_velmora_engine_EngineRenderer_nativeInit(JNIEnv* /*env*/, jclass /*type*/, jint width, jint height) {
    surfaceCreated({static_cast<float>(width), static_cast<float>(height)});
}

jdouble Java_velmora_engine_EngineRenderer_nativeAwaitFrame(JNIEnv* /*env*/, jclass /*type*/) {
    return game->device->awaitFrame();
}

jboolean Java_velmora_engine_EngineRenderer_nativeRunFrame(JNIEnv* /*env*/, jclass /*type*/, jdouble elapsed) {
    game->device->runFrame(elapsed);
    return !engine::director().ended();
}

void Java_velmora_engine_EngineRenderer_nativeClose(JNIEnv* /*env*/, jclass /*type*/) {
    delete std::exchange(game, nullptr);
}

void Java_velmora_app_AndroidJNI_ScaleMyView(JNIEnv* /*env*/, jclass /*type*/, jstring percent) {
    AndroidJNI::ScaleMyView(java::textOf(percent).value_or("").c_str());
}

void Java_velmora_app_AndroidJNI_isAdColonyAdAvailable(JNIEnv* /*env*/, jclass /*type*/) {
    AndroidJNI::isAdColonyAdAvailable();
}

void Java_velmora_app_AndroidJNI_AdColonyVideoShown(JNIEnv* /*env*/, jclass /*type*/) {
    AndroidJNI::AdColonyVideoShown();
}

void Java_velmora_app_AndroidJNI_saveShareCallback(JNIEnv* /*env*/, jclass /*type*/) {
    AndroidJNI::saveShareCallback();
}

} // extern "C"
