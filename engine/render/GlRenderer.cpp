#include "engine/render/GlRenderer.h"

#include "engine/core/Log.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstddef>

namespace engine {
namespace {

constexpr const char* vertexShader = R"(
uniform vec4 projection;
attribute vec2 position;
attribute vec2 coordinates;
attribute vec4 color;
attribute float depth;
varying vec2 texel;
varying vec4 tint;
void main() {
    gl_Position = vec4(position * projection.xy + projection.zw, 0.0, 1.0) * depth;
    texel = coordinates;
    tint = color;
})";

// A medium-precision float can't address the rows of a full-canvas picture finely enough.
constexpr const char* fragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D picture;
varying vec2 texel;
varying vec4 tint;
void main() {
    gl_FragColor = texture2D(picture, texel) * tint;
})";

unsigned contextNumber = 0;
std::size_t liveObjects = 0;

// Owns one GL object. A name from an earlier context died with it, and may by now mean something else.
class GlObject {
public:
    using Create = void (*)(GLsizei, GLuint*);
    using Destroy = void (*)(GLsizei, const GLuint*);

    GlObject(Create create, Destroy destroy) : destroy_(destroy) {
        create(1, &name_);
        ++liveObjects;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    ~GlObject() {
        if (alive()) {
            destroy_(1, &name_);
            --liveObjects;
        }
    }

    bool alive() const { return context_ == contextNumber; }
    GLuint name() const { return name_; }

private:
    GLuint name_ = 0;
    Destroy destroy_;
    unsigned context_ = contextNumber;
};

GLint pixels(float value) {
    return static_cast<GLint>(std::lround(value));
}

void setFilter(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

struct GlTexture final : Texture::DeviceCopy {
    explicit GlTexture(Texture& source) {
        glBindTexture(GL_TEXTURE_2D, texture.name());
        setFilter(GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (source.isTarget()) {
            store(pixels(source.size().width), pixels(source.size().height), nullptr);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.emplace(glGenFramebuffers, glDeleteFramebuffers).name());
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.name(), 0);
        } else {
            const Image image = source.takePixels();
            store(image.width, image.height, image.pixels.data());
        }
    }

    static void store(GLsizei width, GLsizei height, const Color* data) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    }

    GlObject texture{glGenTextures, glDeleteTextures};
    std::optional<GlObject> framebuffer;
};

const GlTexture& onDevice(Texture& texture) {
    std::unique_ptr<Texture::DeviceCopy>& copy = texture.deviceCopy();
    if (!copy || !static_cast<GlTexture&>(*copy).texture.alive())
        copy = std::make_unique<GlTexture>(texture);
    return static_cast<GlTexture&>(*copy);
}

void attachShader(GLuint program, GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    glDeleteShader(shader); // it goes with the program
}

void describeAttribute(GLuint program, const char* name, GLint count, GLenum type, std::size_t offset) {
    const auto location = static_cast<GLuint>(glGetAttribLocation(program, name));
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, count, type, type == GL_UNSIGNED_BYTE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset)); // NOLINT(performance-no-int-to-ptr)
}

void clear(float alpha) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

void setEnabled(GLenum capability, bool enabled) {
    (enabled ? glEnable : glDisable)(capability);
}

} // namespace

struct GlRenderer::Pipeline {
    Pipeline() {
        attachShader(program.name(), GL_VERTEX_SHADER, vertexShader);
        attachShader(program.name(), GL_FRAGMENT_SHADER, fragmentShader);
        glLinkProgram(program.name());
        GLint linked = GL_FALSE;
        glGetProgramiv(program.name(), GL_LINK_STATUS, &linked);
        if (!linked)
            logError("The graphics driver can't build the game's shaders");
        glUseProgram(program.name());
        projection = glGetUniformLocation(program.name(), "projection");

        glBindBuffer(GL_ARRAY_BUFFER, vertices.name());
        describeAttribute(program.name(), "position", 2, GL_FLOAT, offsetof(Vertex, position));
        describeAttribute(program.name(), "coordinates", 2, GL_FLOAT, offsetof(Vertex, coordinates));
        describeAttribute(program.name(), "color", 4, GL_UNSIGNED_BYTE, offsetof(Vertex, color));
        describeAttribute(program.name(), "depth", 1, GL_FLOAT, offsetof(Vertex, depth));

        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DITHER);
    }

    // Directs drawing at a target, or at the surface, and returns the map from the canvas to its pixels. A target
    // is drawn upside down, which puts its top row first like any picture's.
    Transform aimAt(Texture* target, Size surface, Size canvas) const {
        glBindFramebuffer(GL_FRAMEBUFFER, target ? onDevice(*target).framebuffer->name() : 0);
        const Size size = target ? target->size() : surface;
        const float up = target ? -1 : 1;
        glViewport(0, 0, pixels(size.width), pixels(size.height));
        glUniform4f(projection, 2 / canvas.width, up * 2 / canvas.height, -1, -up);
        return {{size.width / canvas.width, 0}, {0, up * size.height / canvas.height}, {0, target ? size.height : 0}};
    }

    GlObject program{[](GLsizei, GLuint* name) { *name = glCreateProgram(); },
                     [](GLsizei, const GLuint* name) { glDeleteProgram(*name); }};
    GlObject vertices{glGenBuffers, glDeleteBuffers};
    GLint projection = 0;
};

GlRenderer::GlRenderer() : pipeline_(std::make_unique<Pipeline>()) {}

GlRenderer::~GlRenderer() = default;

void GlRenderer::restore() {
    ++contextNumber;
    liveObjects = 0;
    pipeline_ = std::make_unique<Pipeline>();
}

std::size_t GlRenderer::liveObjectCount() {
    return liveObjects;
}

void GlRenderer::upload(Texture& texture) {
    onDevice(texture);
}

void GlRenderer::draw(const Frame& frame, Size surface) {
    drawInto(nullptr, surface, frame);
}

Image GlRenderer::drawToImage(const Frame& frame) {
    const Ref<Texture> target = new Texture(frame.canvas);
    drawInto(target.get(), frame.canvas, frame);
    pipeline_->aimAt(target.get(), frame.canvas, frame.canvas);
    Image image(pixels(frame.canvas.width), pixels(frame.canvas.height));
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

void GlRenderer::drawInto(Texture* base, Size basePixels, const Frame& frame) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.vertices.size() * sizeof(Vertex)),
                 frame.vertices.data(), GL_STREAM_DRAW);
    Texture* aimedAt = base;
    Transform toPixels = pipeline_->aimAt(base, basePixels, frame.canvas);
    if (frame.batches.empty() || !frame.batches.front().isBackdrop)
        clear(1);

    GLint firstVertex = 0;
    for (const Batch& batch : frame.batches) {
        if (Texture* target = batch.target ? batch.target.get() : base; target != aimedAt) {
            aimedAt = target;
            toPixels = pipeline_->aimAt(target, basePixels, frame.canvas);
        }
        if (batch.clearsTarget)
            clear(0);
        const Rect clip = toPixels.bounds(batch.clip);
        glScissor(pixels(clip.x), pixels(clip.y), pixels(clip.right()) - pixels(clip.x),
                  pixels(clip.top()) - pixels(clip.y));
        setEnabled(GL_SCISSOR_TEST, batch.clip != Rect::of(frame.canvas));
        setEnabled(GL_BLEND, batch.blends);
        glBindTexture(GL_TEXTURE_2D, onDevice(*batch.texture).texture.name());
        // Pixel for pixel, filtering changes nothing, and costs a software renderer a third of the picture's time.
        setFilter(batch.isBackdrop && basePixels == frame.canvas ? GL_NEAREST : GL_LINEAR);
        glDrawArrays(GL_TRIANGLES, firstVertex, static_cast<GLsizei>(batch.vertexCount));
        firstVertex += static_cast<GLint>(batch.vertexCount);
    }
}

} // namespace engine
