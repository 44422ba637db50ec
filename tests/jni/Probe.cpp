#include "tests/support/NoThreads.h"

#include <velmora_engine_Probe.h>

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdlib>
#include <vector>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator, which takes the whole process's calls of malloc. Its header comes with clang only.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Unlike SDL_PushEvent, this goes past the filter.
void enqueue(SDL_Event event) {
    SDL_PeepEvents(&event, 1, SDL_ADDEVENT, 0, 0);
}

} // namespace

extern "C" {

void Java_velmora_engine_Probe_ignoreRealEvents(JNIEnv* /*env*/, jclass /*type*/) {
    SDL_SetEventFilter([](void* /*data*/, SDL_Event* /*event*/) { return 0; }, nullptr);
}

void Java_velmora_engine_Probe_click(JNIEnv* /*env*/, jclass /*type*/, jint x, jint y) {
    SDL_Event event{};
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    for (const bool down : {true, false}) {
        event.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        enqueue(event);
    }
}

void Java_velmora_engine_Probe_pressEscape(JNIEnv* /*env*/, jclass /*type*/) {
    SDL_Event event{SDL_KEYDOWN};
    event.key.keysym.sym = SDLK_ESCAPE;
    event.key.repeat = 0;
    enqueue(event);
}

void Java_velmora_engine_Probe_closeWindow(JNIEnv* /*env*/, jclass /*type*/) {
    enqueue({SDL_QUIT});
}

// The old context is the window's to delete.
void Java_velmora_engine_Probe_loseContext(JNIEnv* /*env*/, jclass /*type*/) {
    SDL_GL_CreateContext(SDL_GL_GetCurrentWindow());
    glClear(GL_COLOR_BUFFER_BIT);
}

jbyteArray Java_velmora_engine_Probe_readPixels(JNIEnv* env, jclass /*type*/, jint width, jint height) {
    const jsize length = width * height * 4;
    std::vector<jbyte> pixels(static_cast<std::size_t>(length));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    jbyteArray array = env->NewByteArray(length);
    env->SetByteArrayRegion(array, 0, length, pixels.data());
    return array;
}

jlong Java_velmora_engine_Probe_allocatedBytes(JNIEnv* /*env*/, jclass /*type*/) {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<jlong>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<jlong>(heap.uordblks + heap.hblkhd);
#endif
}

// The software rasteriser of the tests' display would wait for ever for the threads that it could not start. Told to
// have none, it draws on the calling thread.
void Java_velmora_engine_Probe_refuseNewThreads(JNIEnv* /*env*/, jclass /*type*/) {
    setenv("LP_NUM_THREADS", "0", 1);
    refuseNewThreads();
}

} // extern "C"
