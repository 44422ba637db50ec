#include "engine/render/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/ChangedArea.h"
#include "engine/render/RenderProbe.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace engine {
namespace {

// Each is built twice: tinted, and plain for a batch that isn't tinted and stands flat, which a software renderer fills
// much faster.
constexpr const char* tintedShader = "#define TINTED\n";

constexpr const char* vertexShader = R"(
uniform vec4 projection;
attribute vec2 position;
attribute vec2 coordinates;
varying vec2 texel;
#ifdef TINTED
attribute vec4 color;
attribute float depth;
varying vec4 tint;
#endif
void main() {
    gl_Position = vec4(position * projection.xy + projection.zw, 0.0, 1.0);
    texel = coordinates;
#ifdef TINTED
    gl_Position *= depth;
    tint = color;
#endif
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
#ifdef TINTED
varying vec4 tint;
#endif
void main() {
    gl_FragColor = texture2D(picture, texel);
#ifdef TINTED
    gl_FragColor *= tint;
#endif
})";

// Both programs read the vertices alike.
constexpr std::array<const char*, 4> attributes{"position", "coordinates", "color", "depth"};

unsigned contextNumber = 0;
std::size_t liveObjects = 0;

// Whether a picture's width and height are each a power of two, which a software driver builds different code for: a
// shape's number, of the four.
unsigned shapeOf(GLsizei width, GLsizei height) {
    const auto powerOfTwo = [](GLsizei side) { return side > 0 && (side & (side - 1)) == 0; };
    return (powerOfTwo(width) ? 2U : 0U) | (powerOfTwo(height) ? 1U : 0U);
}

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

void clampToEdges() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

struct GlTexture final : Texture::DeviceCopy {
    explicit GlTexture(Texture& source) {
        glBindTexture(GL_TEXTURE_2D, texture.name());
        setFilter(GL_LINEAR);
        clampToEdges();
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

void attachShader(GLuint program, GLenum kind, const char* prelude, const char* source) {
    const GLuint shader = glCreateShader(kind);
    const std::array<const char*, 2> parts{prelude, source};
    glShaderSource(shader, parts.size(), parts.data(), nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    glDeleteShader(shader); // it goes with the program
}

void describeAttribute(GLuint location, GLint count, GLenum type, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, count, type, type == GL_UNSIGNED_BYTE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset)); // NOLINT(performance-no-int-to-ptr)
}

struct Program {
    explicit Program(const char* prelude) {
        attachShader(object.name(), GL_VERTEX_SHADER, prelude, vertexShader);
        attachShader(object.name(), GL_FRAGMENT_SHADER, prelude, fragmentShader);
        for (GLuint location = 0; location < attributes.size(); ++location)
            glBindAttribLocation(object.name(), location, attributes[location]);
        glLinkProgram(object.name());
        GLint linked = GL_FALSE;
        glGetProgramiv(object.name(), GL_LINK_STATUS, &linked);
        if (!linked)
            logError("The graphics driver can't build the game's shaders");
        projection = glGetUniformLocation(object.name(), "projection");
    }

    GlObject object{[](GLsizei, GLuint* name) { *name = glCreateProgram(); },
                    [](GLsizei, const GLuint* name) { glDeleteProgram(*name); }};
    GLint projection = 0;
    std::array<float, 4> projected{}; // what its projection was last set to
};

// Where drawing goes. A target is drawn upside down, which puts its top row first like any picture's.
struct Aim {
    GLuint framebuffer = 0;
    Size pixels;
    bool upsideDown = false;

    static Aim at(Texture& target) { return {onDevice(target).framebuffer->name(), target.size(), true}; }
};

// The picture of a frame's kept batches, the surface's size. It is drawn upside down like a target, which gives the
// very pixels that drawing on the surface does: drawn upright, a few of them round the other way.
struct KeptPicture {
    explicit KeptPicture(Size size) : size(size) {
        glBindTexture(GL_TEXTURE_2D, texture.name());
        setFilter(GL_NEAREST);
        clampToEdges(); // as every picture, which changes no pixel of its copy, so that a driver builds no other code

        GlTexture::store(pixels(size.width), pixels(size.height), nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.name());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.name(), 0);
    }

    Size size;
    GlObject texture{glGenTextures, glDeleteTextures};
    GlObject framebuffer{glGenFramebuffers, glDeleteFramebuffers};
};

void setEnabled(GLenum capability, bool enabled) {
    (enabled ? glEnable : glDisable)(capability);
}

void clear(float alpha) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace

struct GlRenderer::Pipeline {
    Pipeline() {
        extra.reserve(std::size_t{6} * 32); // no frame has to grow it
        glBindBuffer(GL_ARRAY_BUFFER, vertices.name());
        describeAttribute(0, 2, GL_FLOAT, offsetof(Vertex, position));
        describeAttribute(1, 2, GL_FLOAT, offsetof(Vertex, coordinates));
        describeAttribute(2, 4, GL_UNSIGNED_BYTE, offsetof(Vertex, color));
        describeAttribute(3, 1, GL_FLOAT, offsetof(Vertex, depth));
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DITHER);
    }

    // Hands over the frame's vertices, and after them a quad that copies the kept picture over the canvas, and one for
    // each rectangle of the surface that is to be drawn alone.
    void upload(const Frame& frame, Size surface, std::span<const PixelRect> only) {
        const Size canvas = frame.canvas;
        const auto corner = [&](float x, float y) {
            return Vertex{{x * canvas.width, y * canvas.height}, {x, 1 - y}, {}};
        };
        const auto quad = [&](float left, float bottom, float right, float top) {
            return std::array<Vertex, 6>{corner(left, bottom), corner(right, bottom), corner(right, top),
                                         corner(left, bottom), corner(right, top),    corner(left, top)};
        };
        const auto whole = quad(0, 0, 1, 1);
        extra.assign(whole.begin(), whole.end());
        for (const PixelRect& rect : only) {
            const auto corners =
                quad(static_cast<float>(rect.left) / surface.width, static_cast<float>(rect.bottom) / surface.height,
                     static_cast<float>(rect.right) / surface.width, static_cast<float>(rect.top) / surface.height);
            extra.insert(extra.end(), corners.begin(), corners.end());
        }
        const auto bytes = [](std::size_t count) { return static_cast<GLsizeiptr>(count * sizeof(Vertex)); };
        glBufferData(GL_ARRAY_BUFFER, bytes(frame.vertices.size() + extra.size()), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes(frame.vertices.size()), frame.vertices.data());
        glBufferSubData(GL_ARRAY_BUFFER, bytes(frame.vertices.size()), bytes(extra.size()), extra.data());
    }

    // Directs drawing, and sets the map from the canvas to the pixels.
    void aimAt(const Aim& aim, Size canvas) {
        aimedAt = aim;
        glBindFramebuffer(GL_FRAMEBUFFER, aim.framebuffer);
        glViewport(0, 0, pixels(aim.pixels.width), pixels(aim.pixels.height));
        const float up = aim.upsideDown ? -1 : 1;
        projection = {2 / canvas.width, up * 2 / canvas.height, -1, -up};
        toPixels = {{aim.pixels.width / canvas.width, 0},
                    {0, up * aim.pixels.height / canvas.height},
                    {0, aim.upsideDown ? aim.pixels.height : 0}};
    }

    // Draws the batches that are kept, or those that aren't, where it is aimed.
    void drawBatches(const Frame& frame, const Kept& kept, bool keptOnes) {
        const Aim base = aimedAt;
        GLint firstVertex = 0;
        for (std::size_t index = 0; index < frame.batches.size(); ++index) {
            const Batch& batch = frame.batches[index];
            const auto count = static_cast<GLsizei>(batch.vertexCount);
            firstVertex += count;
            if (kept.used && kept.batches[index] != keptOnes)
                continue;
            if (const Aim aim = batch.target ? Aim::at(*batch.target) : base; aim.framebuffer != aimedAt.framebuffer)
                aimAt(aim, frame.canvas);
            if (batch.clearsTarget)
                clear(0);
            drawBatch(frame, batch, firstVertex - count, clipOf(batch), batch.clip == Rect::of(frame.canvas));
        }
    }

    // Draws the batches that aren't kept on the surface, each only in the rectangles that it reaches: at once where
    // each of its pieces lies within one, else in each in turn.
    void drawBatchesWithin(const Frame& frame, const Kept& kept, std::span<const PixelRect> only) {
        GLint firstVertex = 0;
        for (std::size_t index = 0; index < frame.batches.size(); ++index) {
            const Batch& batch = frame.batches[index];
            const auto count = static_cast<GLsizei>(batch.vertexCount);
            firstVertex += count;
            if (kept.used && kept.batches[index])
                continue;
            const std::span<const Vertex> vertices{frame.vertices.data() + firstVertex - count, batch.vertexCount};
            const Size surface = aimedAt.pixels;
            const PixelRect clip = clipOf(batch);
            if (eachPieceWithin(vertices, batch.clip, frame.canvas, surface, only)) {
                drawBatch(frame, batch, firstVertex - count, clip, batch.clip == Rect::of(frame.canvas));
                continue;
            }
            const PixelRect reach = footprintOf(vertices, batch.clip, frame.canvas, surface);
            for (const PixelRect& rect : only)
                if (rect.meets(reach))
                    drawBatch(frame, batch, firstVertex - count, clip.within(rect), false);
        }
    }

    void drawBatch(const Frame& frame, const Batch& batch, GLint firstVertex, const PixelRect& area, bool everywhere) {
        scissor(area, everywhere);
        setEnabled(GL_BLEND, batch.blends || !complete);
        use(batch.tinted ? tintedProgram() : plain);
        glBindTexture(GL_TEXTURE_2D, onDevice(*batch.texture).texture.name());
        // Pixel for pixel, filtering changes nothing, and costs a software renderer a third of the picture's time.
        setFilter(batch.aligned && aimedAt.pixels == frame.canvas ? GL_NEAREST : GL_LINEAR);
        glDrawArrays(GL_TRIANGLES, firstVertex, static_cast<GLsizei>(batch.vertexCount));
    }

    PixelRect clipOf(const Batch& batch) const {
        const Rect clip = toPixels.bounds(batch.clip);
        return {pixels(clip.x), pixels(clip.y), pixels(clip.right()), pixels(clip.top())};
    }

    static void scissor(const PixelRect& area, bool everywhere) {
        glScissor(area.left, area.bottom, std::max(area.right - area.left, 0), std::max(area.top - area.bottom, 0));
        setEnabled(GL_SCISSOR_TEST, !everywhere);
    }

    // Draws the frame where it is aimed, from the kept picture and the batches that aren't kept; or, on the surface
    // over the frame before, only in some rectangles, which the kept picture then fills first.
    void drawOver(const Frame& frame, const Aim& aim, const Kept& kept, std::span<const PixelRect> only = {}) {
        aimAt(aim, frame.canvas);
        if (!only.empty()) {
            copyKept(frame, only.size());
            drawBatchesWithin(frame, kept, only);
            return;
        }
        if (kept.used)
            copyKept(frame);
        else if (frame.batches.empty() || !frame.batches.front().isBackdrop)
            clear(1);
        drawBatches(frame, kept, false);
    }

    void renewKept(const Frame& frame, Size surface, const Kept& kept) {
        if (!keptPicture || keptPicture->size != surface)
            keptPicture.emplace(surface);
        aimAt({keptPicture->framebuffer.name(), surface, true}, frame.canvas);
        clear(1);
        drawBatches(frame, kept, true);
    }

    // Over the whole canvas, or in the rectangles that were handed over with the frame.
    void copyKept(const Frame& frame, std::size_t rectangles = 0) {
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        use(plain);
        glBindTexture(GL_TEXTURE_2D, keptPicture->texture.name());
        const auto first = static_cast<GLint>(frame.vertices.size() + (rectangles > 0 ? 6 : 0));
        glDrawArrays(GL_TRIANGLES, first, static_cast<GLsizei>(6 * std::max<std::size_t>(rectangles, 1)));
    }

    void use(Program& program) const {
        glUseProgram(program.object.name());
        if (program.projected != projection) {
            glUniform4fv(program.projection, 1, projection.data());
            program.projected = projection;
        }
    }

    // A way in which a frame draws: with either program, blending or not, filtering or not, into the surface or a
    // texture, from a picture of one of the four shapes. Numbered by the shape, then the target, and then the rest in
    // the order of how often frames draw so.
    static constexpr unsigned ways = 64;
    static unsigned shapeOfWay(unsigned way) { return way >> 4; }

    // Draws a triangle that covers no pixel in the way. A software driver builds the code for each way as a batch is
    // first drawn in it, some milliseconds each, which a screen's first frame would otherwise wait for.
    void prepare(unsigned way) {
        // Tinted, blending, filtering: the title's backdrop, its moving pictures, those that fade or turn, and the
        // rest.
        constexpr std::array<std::array<bool, 3>, 8> kinds{{{false, false, false},
                                                            {false, true, true},
                                                            {true, true, true},
                                                            {false, true, false},
                                                            {true, true, false},
                                                            {false, false, true},
                                                            {true, false, true},
                                                            {true, false, false}}};
        if (!preparing)
            preparing.emplace();
        const auto [tintedWay, blends, filters] = kinds.at(way & 7);
        const bool toTexture = (way & 8) != 0;
        glBindFramebuffer(GL_FRAMEBUFFER, toTexture ? preparing->framebuffer.name() : 0);
        setEnabled(GL_BLEND, blends);
        use(tintedWay ? tintedProgram() : plain);
        glBindTexture(GL_TEXTURE_2D, preparing->pictures.at(shapeOfWay(way)).name());
        setFilter(filters ? GL_LINEAR : GL_NEAREST);
        const std::array<Vertex, 3> nowhere{};
        glBufferData(GL_ARRAY_BUFFER, sizeof(nowhere), nowhere.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, nowhere.size());
        aimAtWindow();
    }

    // Between frames: where drawing was aimed may be a target that is gone by now, whose name binds a new framebuffer
    // that nothing frees. Each frame aims anew as it starts.
    void aimAtWindow() {
        aimedAt = {};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    Program& tintedProgram() { return tinted ? *tinted : tinted.emplace(tintedShader); }
    void completePrograms() {
        tintedProgram();
        complete = true;
    }

    // The first picture needs only the plain program, and the tinted one is built after it is shown, or when a batch
    // first needs it.
    Program plain{""};
    std::optional<Program> tinted;
    // Until then every batch blends, which changes no pixel of one that needn't: so a software driver builds one
    // shader for the first picture, and not one for each way of blending.
    bool complete = false;
    std::array<float, 4> projection{}; // from the canvas to where drawing is aimed
    GlObject vertices{glGenBuffers, glDeleteBuffers};
    Aim aimedAt;
    Transform toPixels;
    std::optional<KeptPicture> keptPicture;
    std::vector<Vertex> extra; // handed over after the frame's vertices

    // The next way to build: first those of the backdrops' shape, then of pictures whose sides are no powers of two,
    // then of those whose sides all are, and last of those that are a power of two wide only, which a window of an
    // odd size can give.
    std::optional<unsigned> nextWay() const {
        for (const unsigned shape : {shapeOf(3, 4), shapeOf(3, 3), shapeOf(4, 4), shapeOf(4, 3)})
            for (unsigned way = shape << 4; way < (shape + 1) << 4; ++way)
                if ((prepared & (std::uint64_t{1} << way)) == 0)
                    return way;
        return std::nullopt;
    }

    // Tiny pictures of each shape, by its number, and a target, for prepare().
    struct Preparing {
        Preparing() {
            for (GLsizei width : {3, 4})
                for (GLsizei height : {3, 4}) {
                    glBindTexture(GL_TEXTURE_2D, pictures.at(shapeOf(width, height)).name());
                    clampToEdges();
                    GlTexture::store(width, height, nullptr);
                }
            glBindTexture(GL_TEXTURE_2D, target.name());
            setFilter(GL_NEAREST);
            GlTexture::store(4, 4, nullptr);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.name());
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.name(), 0);
        }

        std::array<GlObject, 4> pictures{
            GlObject{glGenTextures, glDeleteTextures}, GlObject{glGenTextures, glDeleteTextures},
            GlObject{glGenTextures, glDeleteTextures}, GlObject{glGenTextures, glDeleteTextures}};
        GlObject target{glGenTextures, glDeleteTextures};
        GlObject framebuffer{glGenFramebuffers, glDeleteFramebuffers};
    };
    std::optional<Preparing> preparing;
    std::uint64_t prepared = 0; // a bit for each way built
};

GlRenderer::GlRenderer() : pipeline_(std::make_unique<Pipeline>()) {}

GlRenderer::~GlRenderer() = default;

void GlRenderer::restore() {
    ++contextNumber;
    liveObjects = 0;
    pipeline_ = std::make_unique<Pipeline>();
}

std::size_t liveGlObjects() {
    return liveObjects;
}

void GlRenderer::upload(Texture& texture) {
    onDevice(texture);
}

void GlRenderer::completePrograms() {
    pipeline_->completePrograms();
}

bool GlRenderer::hasWaysToPrepare() const {
    return pipeline_->complete && pipeline_->nextWay();
}

void GlRenderer::prepareAhead(double seconds) {
    Pipeline& pipeline = *pipeline_;
    if (!pipeline.complete)
        return;
    const auto start = std::chrono::steady_clock::now();
    for (bool first = true; first || std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds);
         first = false) {
        const std::optional<unsigned> way = pipeline.nextWay();
        if (!way)
            break;
        pipeline.prepare(*way);
        pipeline.prepared |= std::uint64_t{1} << *way;
    }
    if (!pipeline.nextWay() && pipeline.preparing) {
        pipeline.preparing.reset();
        glFlush();
    }
}

void GlRenderer::draw(const Frame& frame, Size surface, const Kept& kept, std::span<const PixelRect> only) {
    pipeline_->upload(frame, surface, only);
    if (kept.renewed)
        pipeline_->renewKept(frame, surface, kept);
    pipeline_->drawOver(frame, {0, surface}, kept, only);
}

Ref<Texture> GlRenderer::drawOffScreen(const Frame& frame) {
    Ref<Texture> target = new Texture(frame.canvas);
    const Aim aim = Aim::at(*target);
    pipeline_->upload(frame, frame.canvas, {});
    pipeline_->drawOver(frame, aim, {});
    pipeline_->aimAt(aim, frame.canvas);
    glFlush(); // the drawing starts, while the memory for its pixels is made ready, which takes as long
    return target;
}

Image GlRenderer::drawToImage(const Frame& frame) {
    const Ref<Texture> target = drawOffScreen(frame);
    Image image(pixels(frame.canvas.width), pixels(frame.canvas.height));
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    pipeline_->aimAtWindow();
    return image;
}

void GlRenderer::drawToRows(const Frame& frame, int rows, const TakeRows& take) {
    const Ref<Texture> target = drawOffScreen(frame);
    const GLint width = pixels(frame.canvas.width);
    const GLint height = pixels(frame.canvas.height);
    rows = std::clamp(rows, 1, std::max(height, 1));
    std::vector<Color> strip(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    for (GLint top = 0; top < height; top += rows) {
        const GLint count = std::min(rows, height - top);
        glReadPixels(0, top, width, count, GL_RGBA, GL_UNSIGNED_BYTE, strip.data());
        take(std::span<const Color>(strip).first(static_cast<std::size_t>(width) * static_cast<std::size_t>(count)));
    }
    pipeline_->aimAtWindow();
}

} // namespace engine
