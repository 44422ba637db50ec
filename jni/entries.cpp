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
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <utility>

namespace {

struct Game {
    JavaHost host{engine::desktop::dataDirectory(velmoraProduct.name)};
    std::unique_ptr<engine::Device> device;
};

// Owned from open to close. A static owner would take an unclosed game down as the JVM exits: on a thread that is not
// the game's, and perhaps in the middle of a frame.
Game* game = nullptr;

// A number of the calling thread's own, which no other thread has had or will have: the system hands a thread's id on
// to a later thread once it has ended, and so does the C++ library.
std::uint64_t thisThread() {
    static std::atomic<std::uint64_t> counted{0};
    thread_local const std::uint64_t number = ++counted;
    return number;
}

constexpr std::uint64_t noThread = 0;

// The game belongs to the thread that opens it, and only that thread touches `game` and `busy`. Others read this to be
// refused; it is noThread while no game is open or opening. A game whose thread has ended refuses every later call.
std::atomic<std::uint64_t> owner{noThread};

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
    const std::uint64_t opener = owner.load();
    const char* refusal = opener == noThread       ? "No game is open"
                          : opener != thisThread() ? "The game belongs to the thread that opened it"
                          : busy || !game          ? "The game is busy with a call into Java"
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

// Throws in Java, but never over an exception that is pending already: that one is the caller's to get.
void throwUnlessPending(JNIEnv* env, const char* type, const char* message) {
    if (!env->ExceptionCheck())
        java::throwNew(env, type, message);
}

// A native method's work. A C++ exception that it lets out would end the JVM: it is a Java exception instead, an
// OutOfMemoryError for a failed allocation, and the method returns nothing.
template <class Work>
auto guarded(JNIEnv* env, Work work) noexcept {
    using Result = decltype(work());
    try {
        return work();
    } catch (const std::bad_alloc&) {
        throwUnlessPending(env, "java/lang/OutOfMemoryError", "The game has no memory left");
    } catch (const std::exception& error) {
        throwUnlessPending(env, "java/lang/RuntimeException", error.what());
    }
    return Result();
}

jint open(JNIEnv* env, jobjectArray arguments, jintArray pixels) {
    if (!arguments || !pixels) {
        java::throwNew(env, "java/lang/NullPointerException", arguments ? "pixels is null" : "arguments is null");
        return 0;
    }
    const std::optional<std::vector<std::string>> texts = java::textsOf(arguments);
    if (!texts) {
        throwUnlessPending(env, "java/lang/NullPointerException", "arguments holds a null");
        return 0;
    }
    constexpr std::size_t sideCount = 2;
    if (env->GetArrayLength(pixels) < static_cast<jsize>(sideCount)) {
        java::throwNew(env, "java/lang/IllegalArgumentException", "pixels has room for fewer than two sides");
        return 0;
    }
    if (std::uint64_t none = noThread; !owner.compare_exchange_strong(none, thisThread())) {
        java::throwNew(env, illegalState, "A game is open already");
        return 0;
    }
    // However the open ends, what did not open leaves no game.
    struct Claim {
        Claim() = default;
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        ~Claim() {
            if (!game)
                owner = noThread;
        }
    } const claim;
    const Busy busy;

    // A JVM adopts the user's locale, and the C library's numbers and X11's window title would follow it.
    std::setlocale(LC_ALL, "C");

    auto opening = std::make_unique<Game>();
    auto opened = engine::Device::open(velmoraProduct, *texts, opening->host);
    if (const auto* exit = std::get_if<engine::Exit>(&opened)) {
        opening.reset();
        return exit->report();
    }
    opening->device = std::move(*std::get_if<std::unique_ptr<engine::Device>>(&opened));
    game = opening.release();

    const engine::Size size = game->device->window().pixelSize();
    const std::array<jint, sideCount> sides{static_cast<jint>(size.width), static_cast<jint>(size.height)};
    env->SetIntArrayRegion(pixels, 0, sides.size(), sides.data());
    return velmora_engine_EngineRenderer_OPENED;
}

void init(JNIEnv* env, jint width, jint height) {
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

void close(JNIEnv* env) {
    if (owner.load() == noThread || !mayUseGame(env))
        return;
    {
        const Busy busy;
        delete std::exchange(game, nullptr);
    }
    owner = noThread;
}

} // namespace

extern "C" {

jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::desktop::openStandardDescriptors();
    java::setVirtualMachine(vm);
    return java::version;
}

jint Java_velmora_engine_EngineRenderer_nativeOpen(JNIEnv* env, jclass /*type*/, jobjectArray arguments,
                                                   jintArray pixels) {
    return guarded(env, [&] { return open(env, arguments, pixels); });
}

void Java_velmora_engine_EngineRenderer_nativeInit(JNIEnv* env, jclass /*type*/, jint width, jint height) {
    guarded(env, [&] { init(env, width, height); });
}

jdouble Java_velmora_engine_EngineRenderer_nativeAwaitFrame(JNIEnv* env, jclass /*type*/) {
    return guarded(env, [&] {
        if (!mayUseGame(env, Needs::surface))
            return 0.0;
        const Busy busy;
        return game->device->awaitFrame();
    });
}

jboolean Java_velmora_engine_EngineRenderer_nativeRunFrame(JNIEnv* env, jclass /*type*/, jdouble elapsed) {
    return guarded(env, [&]() -> jboolean {
        if (!mayUseGame(env, Needs::surface))
            return JNI_FALSE;
        const Busy busy;
        game->device->runFrame(elapsed);
        return !engine::director().ended();
    });
}

void Java_velmora_engine_EngineRenderer_nativeClose(JNIEnv* env, jclass /*type*/) {
    guarded(env, [&] { close(env); });
}

void Java_velmora_app_AndroidJNI_ScaleMyView(JNIEnv* env, jclass /*type*/, jstring percent) {
    guarded(env, [&] {
        const std::optional<std::string> text = java::textOf(percent);
        if (text || !env->ExceptionCheck())
            AndroidJNI::ScaleMyView(text.value_or("").c_str());
    });
}

void Java_velmora_app_AndroidJNI_isAdColonyAdAvailable(JNIEnv* env, jclass /*type*/) {
    guarded(env, [] { AndroidJNI::isAdColonyAdAvailable(); });
}

void Java_velmora_app_AndroidJNI_AdColonyVideoShown(JNIEnv* env, jclass /*type*/) {
    guarded(env, [] { AndroidJNI::AdColonyVideoShown(); });
}

void Java_velmora_app_AndroidJNI_saveShareCallback(JNIEnv* env, jclass /*type*/) {
    guarded(env, [] { AndroidJNI::saveShareCallback(); });
}

} // extern "C"
