// All that the library exports. The Java classes that declare these methods say what they do.

#include "Classes/AppDelegate.h"
#include "Classes/shell/AndroidJNI.h"
#include "engine/host/Desktop.h"
#include "engine/host/Device.h"
#include "jni/Java.h"
#include "jni/JavaHost.h"

#include <velmora_app_AndroidJNI.h>
#include <velmora_engine_EngineRenderer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <clocale>
#include <string>
#include <thread>
#include <utility>

namespace {

struct Game {
    JavaHost host{engine::desktop::dataDirectory(velmoraProduct.name)};
    std::unique_ptr<engine::Device> device;
};

// Owned from open to close. A static owner would take an unclosed game down as the JVM exits: on a thread that is not
// the game's, and perhaps in the middle of a frame.
Game* game = nullptr;

// The game belongs to the thread that opens it, and only that thread touches `game` and `busy`. Others read this to be
// refused; it names no thread while no game is open or opening.
std::atomic<std::thread::id> owner;

// While a native method works on the game: a call of the Java part that the game makes meanwhile must not come back
// into the game through them.
bool busy = false;

// The most pixels that a side of the drawing surface may have.
constexpr jint largestSide = 16384;

constexpr const char* illegalState = "java/lang/IllegalStateException";

enum class Needs { game, surface };

// Whether this thread may work on the game now: else it gets an IllegalStateException that says why. A frame needs
// the surface, which launches the game: before it there is nothing to show the calls of other threads on, and they
// wait.
bool mayUseGame(JNIEnv* env, Needs needs = Needs::game) {
    const std::thread::id opener = owner.load();
    const char* refusal = opener == std::thread::id()            ? "No game is open"
                          : opener != std::this_thread::get_id() ? "The game belongs to the thread that opened it"
                          : busy || !game                        ? "The game is busy with a call into Java"
                          : needs == Needs::surface && !engine::Engine::current().launched()
                              ? "The game has no surface yet"
                              : nullptr;
    if (refusal)
        java::throwNew(env, illegalState, refusal);
    return !refusal;
}

class Busy {
public:
    Busy() { busy = true; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    ~Busy() { busy = false; }
};

} // namespace

extern "C" {

jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::desktop::openStandardDescriptors();
    java::setVirtualMachine(vm);
    return java::version;
}

jint Java_velmora_engine_EngineRenderer_nativeOpen(JNIEnv* env, jclass /*type*/, jobjectArray arguments,
                                                   jintArray pixels) {
    if (!arguments || !pixels) {
        java::throwNew(env, "java/lang/NullPointerException", arguments ? "pixels is null" : "arguments is null");
        return 0;
    }
    const std::optional<std::vector<std::string>> texts = java::textsOf(arguments);
    if (!texts) {
        java::throwNew(env, "java/lang/NullPointerException", "arguments holds a null");
        return 0;
    }
    constexpr std::size_t sideCount = 2;
    if (env->GetArrayLength(pixels) < static_cast<jsize>(sideCount)) {
        java::throwNew(env, "java/lang/IllegalArgumentException", "pixels has room for fewer than two sides");
        return 0;
    }
    if (std::thread::id none; !owner.compare_exchange_strong(none, std::this_thread::get_id())) {
        java::throwNew(env, illegalState, "A game is open already");
        return 0;
    }

    const Busy busy;

    // A JVM adopts the user's locale, and the C library's numbers and X11's window title would follow it.
    std::setlocale(LC_ALL, "C");

    auto opening = std::make_unique<Game>();
    auto opened = engine::Device::open(velmoraProduct, *texts, opening->host);
    if (const auto* exit = std::get_if<engine::Exit>(&opened)) {
        opening.reset();
        owner = std::thread::id();
        return exit->report();
    }
    opening->device = std::move(*std::get_if<std::unique_ptr<engine::Device>>(&opened));
    game = opening.release();

    const engine::Size size = game->device->window().pixelSize();
    const std::array<jint, sideCount> sides{static_cast<jint>(size.width), static_cast<jint>(size.height)};
    env->SetIntArrayRegion(pixels, 0, sides.size(), sides.data());
    return velmora_engine_EngineRenderer_OPENED;
}

void Java_velmora_engine_EngineRenderer_nativeInit(JNIEnv* env, jclass /*type*/, jint width, jint height) {
    if (!mayUseGame(env))
        return;
    if (std::min(width, height) < 1 || std::max(width, height) > largestSide) {
        const std::string refusal = "A surface has 1 to " + std::to_string(largestSide) + " pixels a side";
        java::throwNew(env, "java/lang/IllegalArgumentException", refusal.c_str());
        return;
    }
    const Busy busy;
    surfaceCreated({static_cast<float>(width), static_cast<float>(height)});
}

jdouble Java_velmora_engine_EngineRenderer_nativeAwaitFrame(JNIEnv* env, jclass /*type*/) {
    if (!mayUseGame(env, Needs::surface))
        return 0;
    const Busy busy;
    return game->device->awaitFrame();
}

jboolean Java_velmora_engine_EngineRenderer_nativeRunFrame(JNIEnv* env, jclass /*type*/, jdouble elapsed) {
    if (!mayUseGame(env, Needs::surface))
        return JNI_FALSE;
    const Busy busy;
    game->device->runFrame(elapsed);
    return !engine::director().ended();
}

void Java_velmora_engine_EngineRenderer_nativeClose(JNIEnv* env, jclass /*type*/) {
    if (owner.load() == std::thread::id() || !mayUseGame(env))
        return;
    {
        const Busy busy;
        delete std::exchange(game, nullptr);
    }
    owner = std::thread::id();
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
