// The least that any such game must do: open the same window, and draw one full-canvas picture in every frame. It
// decodes nothing: the picture's pixels are read as they are, from a file that bench_unpack wrote.
// Usage: floor PIXELS WIDTHxHEIGHT start|frames LAUNCHED. "start" reports the time to the first picture and ends;
// "frames" draws and measures a steady window of frames at 60 a second, after a settling time as the game's.

#include "Measure.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <thread>
#include <vector>

namespace {

bool uploadPicture(const char* file, int windowWidth, int windowHeight) {
    std::FILE* in = std::fopen(file, "rb");
    std::array<std::uint32_t, 2> size{};
    if (!in || std::fread(size.data(), sizeof size, 1, in) != 1)
        return false;
    std::vector<unsigned char> pixels(std::size_t{size[0]} * size[1] * 4);
    const bool read = std::fread(pixels.data(), pixels.size(), 1, in) == 1;
    std::fclose(in);
    if (!read)
        return false;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(size[0]), static_cast<GLsizei>(size[1]), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    // As the game draws its backdrops: unfiltered where each pixel is one of the picture's, as filtering changes
    // nothing there, and filtered in a window of another size.
    const bool pixelForPixel =
        size[0] == static_cast<std::uint32_t>(windowWidth) && size[1] == static_cast<std::uint32_t>(windowHeight);
    const GLint filter = pixelForPixel ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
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
    if (!uploadPicture(argv[1], width, height))
        return 1;
    setUpDrawing();
    drawFrame(window);
    if (std::string_view(argv[3]) == "start") {
        report("start", millisecondsSince(launched));
        return 0;
    }

    auto due = std::chrono::steady_clock::now();
    const auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            std::this_thread::sleep_until(due += std::chrono::microseconds(1'000'000 / 60));
            drawFrame(window);
        }
    };
    frames(static_cast<int>(settleSeconds * 60));
    const double before = cpuMilliseconds();
    const Allocations allocationsBefore = Allocations::sinceStart();
    frames(floorFrames);
    report("frame", (cpuMilliseconds() - before) / floorFrames);
    reportAllocations(Allocations::sinceStart() - allocationsBefore, floorFrames);
    return 0;
}
