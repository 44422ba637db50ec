// The least that any such game must do: open the same window, and draw one full-canvas picture in every frame.
// Usage: floor PICTURE WIDTHxHEIGHT start|frames LAUNCHED. "start" reports the time to the first picture and ends;
// "frames" draws and measures some seconds of frames at 60 a second.

#include "Measure.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <png.h>

#include <array>
#include <string_view>
#include <thread>
#include <vector>

namespace {

void uploadPicture(const char* file, int windowWidth, int windowHeight) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_file(&png, file);
    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(std::size_t{png.width} * png.height * 4);
    png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(png.width), static_cast<GLsizei>(png.height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // As the game draws its backdrops: unfiltered where each pixel is one of the picture's, as filtering changes
    // nothing there, and filtered in a window of another size.
    const bool pixelForPixel =
        png.width == static_cast<png_uint_32>(windowWidth) && png.height == static_cast<png_uint_32>(windowHeight);
    const GLint filter = pixelForPixel ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void setUpDrawing() {
    const GLuint program = glCreateProgram();
    const auto attach = [program](GLenum kind, const char* source) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    };
    attach(GL_VERTEX_SHADER, "attribute vec2 corner; varying vec2 texel; void main() {"
                             "gl_Position = vec4(corner, 0.0, 1.0); texel = corner * vec2(0.5, -0.5) + 0.5; }");
    attach(GL_FRAGMENT_SHADER, "precision highp float; uniform sampler2D picture; varying vec2 texel;"
                               "void main() { gl_FragColor = texture2D(picture, texel); }");
    glLinkProgram(program);
    glUseProgram(program);
    static constexpr std::array<float, 8> corners{-1, -1, 1, -1, -1, 1, 1, 1};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners.data());
}

void drawFrame(SDL_Window* window) {
    SDL_PumpEvents();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SDL_GL_SwapWindow(window);
}

} // namespace

int main(int argc, char** argv) {
    int width = 0;
    int height = 0;
    if (argc != 5 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2)
        return 2;
    const Instant launched = launchTime(argv[4]);
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("Floor", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window || !SDL_GL_CreateContext(window))
        return 1;
    uploadPicture(argv[1], width, height);
    setUpDrawing();
    drawFrame(window);
    if (std::string_view(argv[3]) == "start") {
        report("start", millisecondsSince(launched));
        return 0;
    }

    const double before = cpuMilliseconds();
    const Allocations allocationsBefore = Allocations::sinceStart();
    auto due = std::chrono::steady_clock::now();
    for (int frame = 0; frame < measuredFrames; ++frame) {
        std::this_thread::sleep_until(due += std::chrono::microseconds(1'000'000 / 60));
        drawFrame(window);
    }
    report("frame", (cpuMilliseconds() - before) / measuredFrames);
    reportAllocations(Allocations::sinceStart() - allocationsBefore, measuredFrames);
    return 0;
}
