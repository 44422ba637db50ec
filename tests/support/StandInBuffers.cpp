/*
 * Imitates a window whose back buffers are reused in turn, with a ring of textures. Each swap()
 * copies the drawn window into the slot at next_ and moves on; age() paints the next slot's old
 * picture back into the window and tells how many swaps ago it was shown. A frame calls age() if
 * it will redraw only parts, then draws, then calls swap(). Both need the window's GL context to
 * be current, and both put the renderer's GL state back through SavedState.
 */
#include "tests/support/StandInBuffers.h"

#include <array>

namespace {

// Maps corners from -1..1 to texture coordinates 0..1, so the bottom left stays at the bottom left
// and nothing is turned over.
constexpr const char* vertexShader = R"(
attribute vec2 corner;
varying vec2 texel;
void main() {
    texel = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
})";

constexpr const char* fragmentShader = R"(
precision highp float;
uniform sampler2D picture;
varying vec2 texel;
void main() {
    gl_FragColor = texture2D(picture, texel);
})";

void attach(GLuint program, GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    // Only marks the shader: GL keeps it while it is attached, and frees it with the program.
    glDeleteShader(shader);
}

// In pixels, which can differ from the window's own size on a dense display.
engine::Size drawableOf(SDL_Window* window) {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// The state that the renderer leaves between frames and counts on, taken and put back around the stand-in's own work.
class SavedState {
public:
    SavedState() {
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer_);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
        glGetIntegerv(GL_VIEWPORT, viewport_.data());
        blend_ = glIsEnabled(GL_BLEND);
        scissor_ = glIsEnabled(GL_SCISSOR_TEST);
        for (GLuint index = 0; index < attributes_.size(); ++index) {
            Attribute& attribute = attributes_[index];
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribute.enabled);
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &attribute.buffer);
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &attribute.size);
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &attribute.type);
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &attribute.normalized);
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &attribute.stride);
            glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &attribute.pointer);
            glDisableVertexAttribArray(index);
        }
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        // Comes after the binding was noted above; the copies and reads here are of the window's
        // own framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;
    ~SavedState() {
        for (GLuint index = 0; index < attributes_.size(); ++index) {
            const Attribute& attribute = attributes_[index];
            // glVertexAttribPointer ties the attribute to the buffer bound at that moment, so each
            // attribute's buffer is bound first. The renderer's own binding can only come back
            // after the loop.
            glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(attribute.buffer));
            glVertexAttribPointer(index, attribute.size, static_cast<GLenum>(attribute.type),
                                  static_cast<GLboolean>(attribute.normalized), attribute.stride, attribute.pointer);
            (attribute.enabled ? glEnableVertexAttribArray : glDisableVertexAttribArray)(index);
        }
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer_));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
        glUseProgram(static_cast<GLuint>(program_));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        (blend_ ? glEnable : glDisable)(GL_BLEND);
        (scissor_ ? glEnable : glDisable)(GL_SCISSOR_TEST);
    }

private:
    struct Attribute {
        GLint enabled = 0, buffer = 0, size = 4, type = GL_FLOAT, normalized = 0, stride = 0;
        void* pointer = nullptr;
    };
    GLint buffer_ = 0, framebuffer_ = 0, program_ = 0, texture_ = 0;
    std::array<GLint, 4> viewport_{};
    GLboolean blend_ = GL_FALSE, scissor_ = GL_FALSE;
    // Only attributes 0 to 3 are kept; a renderer that uses more needs a larger array.
    std::array<Attribute, 4> attributes_{};
};

} // namespace

// `count` must be at least 1, as next_ is taken modulo the number of textures.
StandInBuffers::StandInBuffers(SDL_Window* window, int count)
    : window_(window), textures_(static_cast<std::size_t>(count)), shownAt_(static_cast<std::size_t>(count)) {
    program_ = glCreateProgram();
    attach(program_, GL_VERTEX_SHADER, vertexShader);
    attach(program_, GL_FRAGMENT_SHADER, fragmentShader);
    // A location takes effect at linking, so this must precede it; drawIntoWindow() relies on 0.
    glBindAttribLocation(program_, 0, "corner");
    glLinkProgram(program_);
}

StandInBuffers::~StandInBuffers() {
    dropBuffers();
    glDeleteProgram(program_);
}

void StandInBuffers::dropBuffers() {
    for (GLuint& texture : textures_)
        if (texture != 0)
            glDeleteTextures(1, &texture);
    // An id of 0 makes swap() create a new texture, and an empty time makes age() return 0. swaps_
    // and next_ run on.
    std::ranges::fill(textures_, 0);
    std::ranges::fill(shownAt_, std::nullopt);
}

// 0 means that the window holds nothing to build on. Otherwise its contents are those of that many
// swaps ago: with three buffers, slot 0 shown at swap 0 comes round when swaps_ is 3, and gives 3.
int StandInBuffers::age() {
    if (drawableOf(window_) != size_) {
        dropBuffers();
        size_ = drawableOf(window_);
    }
    const SavedState saved;
    glViewport(0, 0, static_cast<GLsizei>(size_.width), static_cast<GLsizei>(size_.height));
    // The slot was never filled, or was dropped at a change of size. Whatever the renderer then
    // leaves unpainted stays magenta.
    if (!shownAt_[next_]) {
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return 0;
    }
    drawIntoWindow(textures_[next_]);
    return static_cast<int>(swaps_ - *shownAt_[next_]);
}

// Leaves its program, texture and attribute bound, so the caller must hold a SavedState.
void StandInBuffers::drawIntoWindow(GLuint texture) const {
    static constexpr std::array<GLfloat, 8> corners{-1, -1, 1, -1, -1, 1, 1, 1};
    glUseProgram(program_);
    glBindTexture(GL_TEXTURE_2D, texture);
    // With no buffer bound, the pointer below is read as an address in memory, not as an offset.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void StandInBuffers::swap(std::span<const engine::PixelRect> /*damage*/) {
    {
        // The block ends before SDL's swap, so the renderer's state is already back by then.
        const SavedState saved;
        if (drawableOf(window_) != size_) { // a whole picture after a change of size asks no age
            dropBuffers();
            size_ = drawableOf(window_);
        }
        const auto width = static_cast<GLsizei>(size_.width);
        const auto height = static_cast<GLsizei>(size_.height);
        shown_ = engine::Image(width, height);
        // Read before the swap, after which the back buffer's contents are undefined. GL gives the
        // bottom row first.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, shown_.pixels.data());
        GLuint& texture = textures_[next_];
        if (texture == 0)
            glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, width, height, 0);
        // The default minifying filter wants mipmaps, which this texture lacks; nearest also gives
        // the pixels back unchanged.
        for (const GLenum parameter : std::array<GLenum, 2>{GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
            glTexParameteri(GL_TEXTURE_2D, parameter, GL_NEAREST);
        for (const GLenum parameter : std::array<GLenum, 2>{GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
            glTexParameteri(GL_TEXTURE_2D, parameter, GL_CLAMP_TO_EDGE);
        // Stores the count before this swap, so with a single buffer the next age() is 1.
        shownAt_[next_] = swaps_++;
        next_ = (next_ + 1) % textures_.size();
    }
    SDL_GL_SwapWindow(window_);
}

// Shows the window without recording it: the ring, the count and shown_ stay as they were.
void StandInBuffers::resize() {
    SDL_GL_SwapWindow(window_);
}
