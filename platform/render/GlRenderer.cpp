/*
 * Draws a camera's DrawList with OpenGL, to the window or to off-screen targets whose textures the
 * UI samples. Initialize must succeed first: it links the programs and makes the shadow map and
 * shared buffers, which live in State. Draw then runs its passes in a fixed order: shadow map,
 * background, opaque meshes, blended meshes, particles. The shadow pass leaves its matrix and
 * texel size in State for the mesh pass, and both send their instances through UploadInstances and
 * DrawBatchOf, which share one instance buffer.
 */
#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include "platform/engine/Log.h"
#include "platform/render/GlInstanceData.h"
#include "platform/render/GlMeshCache.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Window.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstdio>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

constexpr int SHADOW_TEXTURE_UNIT = 1;     // unit 0 stays free for the UI's textures
constexpr float SHADOW_NORMAL_OFFSET = 1.5f; // texels to push shadow lookups off the surface
constexpr int MAX_LOGGED_GL_ERRORS = 20;    // a broken driver would otherwise flood the log
constexpr int PARTICLE_FLOATS = 10;         // centre 3, corner 2, size 1, colour 4

// Uniforms of the fog block every program shares.
struct FogUniforms {
    // GL ignores a uniform set at location -1, so a program that lacks one of these needs no
    // special case.
    GLint mode = -1, color = -1, params = -1;
    void Find(const GlProgram& p) {
        mode = p.Location("uFogMode");
        color = p.Location("uFogColor");
        params = p.Location("uFogParams");
    }
    void Set(const Fog& fog) const {
        // The shader receives the enum's own number, Off 0, Linear 1, Exponential 2 and
        // ExponentialSquared 3, so reordering FogMode would change which curve it picks.
        glUniform1i(mode, static_cast<int>(fog.mode));
        glUniform3f(color, fog.color.r, fog.color.g, fog.color.b);
        glUniform3f(params, fog.start, fog.end, std::max(fog.density, 0.f));
    }
};

// Uniform locations, looked up once after linking so that drawing does no lookups by name. They
// belong to the linked program and are useless with another one.
struct MeshUniforms {
    GLint viewProjection, shadowMatrix, shadowNormalOffset;
    GLint cameraPosition, lightOn, toLight, lightColor, skyAmbient, groundAmbient;
    GLint shadowsOn, shadowMap, shadowStrength, shadowSoftness, shadowTexel;
    FogUniforms fog;
    void Find(const GlProgram& p) {
        viewProjection = p.Location("uViewProjection");
        shadowMatrix = p.Location("uShadowMatrix");
        shadowNormalOffset = p.Location("uShadowNormalOffset");
        cameraPosition = p.Location("uCameraPosition");
        lightOn = p.Location("uLightOn");
        toLight = p.Location("uToLight");
        lightColor = p.Location("uLightColor");
        skyAmbient = p.Location("uSkyAmbient");
        groundAmbient = p.Location("uGroundAmbient");
        shadowsOn = p.Location("uShadowsOn");
        shadowMap = p.Location("uShadowMap");
        shadowStrength = p.Location("uShadowStrength");
        shadowSoftness = p.Location("uShadowSoftness");
        shadowTexel = p.Location("uShadowTexel");
        fog.Find(p);
    }
};

struct BackgroundUniforms {
    GLint inverseViewProjection, gradient, top, horizon, bottom, farDistance;
    FogUniforms fog;
    void Find(const GlProgram& p) {
        inverseViewProjection = p.Location("uInverseViewProjection");
        gradient = p.Location("uGradient");
        top = p.Location("uTop");
        horizon = p.Location("uHorizon");
        bottom = p.Location("uBottom");
        farDistance = p.Location("uFarDistance");
        fog.Find(p);
    }
};

struct ParticleUniforms {
    GLint viewProjection, cameraRight, cameraUp, cameraPosition;
    FogUniforms fog;
    void Find(const GlProgram& p) {
        viewProjection = p.Location("uViewProjection");
        cameraRight = p.Location("uCameraRight");
        cameraUp = p.Location("uCameraUp");
        cameraPosition = p.Location("uCameraPosition");
        fog.Find(p);
    }
};

// An off-screen target: the texture the UI samples, and, with anti-aliasing, a multisampled
// framebuffer that is drawn into and resolved into the texture after each camera.
struct GlTarget {
    // The framebuffer wraps the colour texture. The depth buffer exists only when there is no
    // multisampling, because then cameras draw straight into this framebuffer.
    GLuint framebuffer = 0, color = 0, depth = 0;
    // All three stay 0 for a target without anti-aliasing, which is what DrawFramebuffer and
    // Resolve test.
    GLuint msFramebuffer = 0, msColor = 0, msDepth = 0;
    int width = 0, height = 0;
    GLuint DrawFramebuffer() const { return msFramebuffer ? msFramebuffer : framebuffer; }
};

constexpr int TARGET_SAMPLES = 4; // anti-aliasing of off-screen targets (3D models in UI screens)

// Scales the red, green and blue parts, for light intensities, and drops the alpha.
void SetColor3(GLint location, const Color& c, float scale = 1.f) {
    glUniform3f(location, c.r * scale, c.g * scale, c.b * scale);
}

} // namespace

// The GL objects and the scratch memory kept between draws. A name of 0 means the object has not
// been made, and the destructor relies on that after a start-up that stopped halfway.
struct GlRenderer::State {
    bool ready = false;
    GlProgram meshProgram, shadowProgram, backgroundProgram, particleProgram;
    MeshUniforms mesh{};
    BackgroundUniforms background{};
    ParticleUniforms particle{};
    GLint shadowLightViewProjection = -1;
    GlMeshCache meshes;
    GLuint instanceBuffer = 0;
    // The instance records on the CPU side, as last sent to instanceBuffer. The vector keeps its
    // memory between draws, so a steady scene stops allocating.
    std::vector<GlInstanceData> instances;
    GLuint emptyVertexArray = 0;
    GLuint shadowFramebuffer = 0, shadowTexture = 0;
    int shadowSize = 0;
    GLuint particleVertexArray = 0, particleVertexBuffer = 0, particleIndexBuffer = 0;
    // Number of particles the index buffer covers, not vertices or indices.
    int particleCapacity = 0;
    std::vector<float> particleVertices;
    std::unordered_map<RenderTargetId, GlTarget> targets;
    // the frame's shadow state, shared by the passes of one Render call
    bool shadowsOn = false;
    // Written by DrawShadowMap and read by DrawMeshes, so they hold the current camera's values
    // only when shadowsOn was set in the same Draw.
    Matrix4x4 shadowMatrix{1.f};
    float shadowTexelWorld = 0.f;

    void FreeShadowMap() {
        if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        shadowFramebuffer = shadowTexture = 0;
        // A size of 0 marks the map as missing; Draw reads it to decide whether shadows can be
        // drawn.
        shadowSize = 0;
    }

    // (re)makes the depth texture the light renders into; false when the driver refuses. 16-bit
    // depth is plenty over the light's box around an arena and takes half the memory of 24-bit
    // (which a software driver keeps in 32 bits)
    bool MakeShadowMap(int size) {
        // The old map goes first, so a failure leaves no map at all rather than one of the wrong
        // size.
        FreeShadowMap();
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling now returns the result of comparing a reference depth with the stored one
        // instead of the depth itself. Together with linear filtering, one lookup can blend
        // neighbouring comparisons into a softer edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &shadowFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // The framebuffer has depth and no colour, so GL is told that there is no colour buffer to
        // draw to or read from; some versions count it as incomplete otherwise.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            FreeShadowMap();
            return false;
        }
        shadowSize = size;
        return true;
    }

    void FreeTarget(GlTarget& t) {
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        if (t.color) glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        if (t.msFramebuffer) glDeleteFramebuffers(1, &t.msFramebuffer);
        if (t.msColor) glDeleteRenderbuffers(1, &t.msColor);
        if (t.msDepth) glDeleteRenderbuffers(1, &t.msDepth);
        // Zeroing the names makes a second call on the same target harmless.
        t = {};
    }

    // a multisampled colour + depth framebuffer for a target; false leaves the target without one
    bool AddMultisampling(GlTarget& t, int samples) {
        // The width and height must already be set in t. Colour and depth get the same sample
        // count and size, since a framebuffer with differing sample counts is incomplete.
        glGenRenderbuffers(1, &t.msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, t.width, t.height);
        glGenRenderbuffers(1, &t.msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, t.width, t.height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &t.msFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            // Cleared once here because a camera may draw into part of the target or clear
            // nothing, and Resolve copies the whole area, untouched pixels included.
            glClearColor(0.f, 0.f, 0.f, 0.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (complete) return true;
        glDeleteFramebuffers(1, &t.msFramebuffer);
        glDeleteRenderbuffers(1, &t.msColor);
        glDeleteRenderbuffers(1, &t.msDepth);
        // Back to 0, so the target counts as not multisampled and CreateTarget gives it a plain
        // depth buffer instead.
        t.msFramebuffer = t.msColor = t.msDepth = 0;
        return false;
    }

    // copies what a camera drew into a multisampled target into the texture the UI samples
    void Resolve(const GlTarget& t) {
        // Without multisampling the camera has already drawn into the texture itself.
        if (!t.msFramebuffer) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.framebuffer);
        // The blit averages the samples of each pixel. Source and destination rectangles have the
        // same size, as GL demands when the source is multisampled. Depth is not copied, since the
        // texture's framebuffer has none in this case.
        glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

// Makes no GL calls; those wait for Initialize, when the window has to be open.
GlRenderer::GlRenderer(Window& window) : window_(window), state_(std::make_unique<State>()) {}

GlRenderer::~GlRenderer() {
    if (!window_.IsOpen()) {
        // the context is gone and took every GL object with it
        if (state_->ready) Log::Warning("RENDER: GlRenderer destroyed after its window closed; GL objects went with the context");
        return;
    }
    // GL deletes names in whichever context is current, so the window's own context has to be
    // selected before anything is freed.
    window_.MakeCurrent();
    for (auto& [id, target] : state_->targets) state_->FreeTarget(target);
    state_->FreeShadowMap();
    // Emptied here while the context is current; the cache's own destructor then finds an empty
    // map and has nothing left to delete. The programs follow through their own destructors when
    // state_ goes.
    state_->meshes.Clear();
    if (state_->emptyVertexArray) glDeleteVertexArrays(1, &state_->emptyVertexArray);
    if (state_->particleVertexArray) glDeleteVertexArrays(1, &state_->particleVertexArray);
    if (state_->particleVertexBuffer) glDeleteBuffers(1, &state_->particleVertexBuffer);
    if (state_->particleIndexBuffer) glDeleteBuffers(1, &state_->particleIndexBuffer);
    if (state_->instanceBuffer) glDeleteBuffers(1, &state_->instanceBuffer);
}

bool GlRenderer::IsReady() const { return state_->ready; }

// Sets up the programs, the shadow map and the shared buffers. A repeated call after success
// returns true at once. On failure error_ holds the reason, ready stays false and Draw refuses to
// work.
bool GlRenderer::Initialize() {
    if (state_->ready) return true;
    if (!window_.IsOpen()) {
        error_ = "the window is not open";
        return false;
    }
    window_.MakeCurrent();
    State& s = *state_;
    // The chain stops at the first program that fails, so error_ still describes that one when it
    // is logged.
    if (!s.meshProgram.Build("mesh", glsl::MESH_VERTEX, glsl::MESH_FRAGMENT, error_) ||
        !s.shadowProgram.Build("shadow", glsl::SHADOW_VERTEX, glsl::SHADOW_FRAGMENT, error_) ||
        !s.backgroundProgram.Build("background", glsl::BACKGROUND_VERTEX, glsl::BACKGROUND_FRAGMENT, error_) ||
        !s.particleProgram.Build("particle", glsl::PARTICLE_VERTEX, glsl::PARTICLE_FRAGMENT, error_)) {
        Log::Error("RENDER: " + error_);
        return false;
    }
    // Locations exist only once a program is linked, so these lookups have to follow the builds.
    s.mesh.Find(s.meshProgram);
    s.background.Find(s.backgroundProgram);
    s.particle.Find(s.particleProgram);
    s.shadowLightViewProjection = s.shadowProgram.Location("uLightViewProjection");
    // At start-up a missing shadow map is a failure; later, when Draw remakes it at another size,
    // a failure only turns shadows off.
    if (!s.MakeShadowMap(shadowMapSize_)) {
        error_ = "the driver cannot make a " + std::to_string(shadowMapSize_) + " shadow map";
        Log::Error("RENDER: " + error_);
        return false;
    }
    glGenVertexArrays(1, &s.emptyVertexArray);
    glGenBuffers(1, &s.instanceBuffer);

    // particles: a vertex buffer refilled every draw, an index buffer grown as needed
    glGenVertexArrays(1, &s.particleVertexArray);
    glGenBuffers(1, &s.particleVertexBuffer);
    glGenBuffers(1, &s.particleIndexBuffer);
    glBindVertexArray(s.particleVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, s.particleVertexBuffer);
    // The vertex array keeps this binding, which is why DrawParticles can refill the index buffer
    // after binding the array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.particleIndexBuffer);
    const GLsizei stride = PARTICLE_FLOATS * sizeof(float);
    // Centre, corner, size and colour add up to PARTICLE_FLOATS. The loop turns them into byte
    // offsets 0, 12, 20 and 24 within a stride of 40.
    const int sizes[4] = {3, 2, 1, 4};
    size_t offset = 0;
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += sizes[i] * sizeof(float);
    }
    glBindVertexArray(0);
    // GL errors are logged and counted here but do not make Initialize fail.
    CheckErrors("start-up");
    s.ready = true;
    return true;
}

glm::ivec2 GlRenderer::ScreenSize() const { return window_.DrawableSize(); }

// Makes the colour texture the UI samples, the framebuffer around it and, where the driver allows,
// a multisampled framebuffer to draw into. The target is registered only when complete; otherwise
// its objects are freed and the result is false.
bool GlRenderer::CreateTarget(RenderTargetId id, int width, int height) {
    if (!state_->ready) {
        Log::Error("RENDER: CreateRenderTarget before GlRenderer::Initialize");
        return false;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Refuses a size beyond the driver's limit before anything has been made, so there is nothing
    // to free.
    if (width > maxSize || height > maxSize) return false;
    GlTarget t;
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Takes four samples, or fewer if the driver's limit is lower: a limit of 2 gives 2. Below 2,
    // or when the framebuffer comes out incomplete, the target falls back to plain drawing with
    // its own depth buffer.
    const bool multisampled = maxSamples >= 2 && state_->AddMultisampling(t, std::min(TARGET_SAMPLES, maxSamples));
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (!multisampled) {
        // drawn into directly, so it needs its own depth
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // start transparent so a target that was never drawn reads as empty, not as garbage
    if (complete) {
        glClearColor(0.f, 0.f, 0.f, 0.f);
        // A multisampled target has no depth attached here, and GL lets the depth part of the
        // clear pass without effect.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckErrors("making a render target");
    if (!complete) {
        state_->FreeTarget(t);
        return false;
    }
    // GlTarget has no destructor, so copying it copies only names, and from here the map's entry
    // is the one to free.
    state_->targets[id] = t;
    return true;
}

void GlRenderer::DestroyTarget(RenderTargetId id) {
    auto it = state_->targets.find(id);
    // An unknown id is ignored, so destroying a target twice does no harm.
    if (it == state_->targets.end()) return;
    state_->FreeTarget(it->second);
    state_->targets.erase(it);
}

uint32_t GlRenderer::TextureHandle(RenderTargetId id) const {
    auto it = state_->targets.find(id);
    // Returns the texture that Resolve writes to, never the multisampled buffer, and 0 for an
    // unknown id. The name is good until DestroyTarget.
    return it == state_->targets.end() ? 0u : it->second.color;
}

// Reads a target back as RGBA bytes, or the window for SCREEN_TARGET. An unknown id logs a warning
// and returns a default-made Image.
Image GlRenderer::ReadPixels(RenderTargetId id) {
    if (id == SCREEN_TARGET) return window_.ReadPixels();
    auto it = state_->targets.find(id);
    if (it == state_->targets.end()) {
        Log::Warning("RENDER: ReadPixels(" + std::to_string(id) + ") on an unknown render target");
        return {};
    }
    const glm::ivec2 size{it->second.width, it->second.height};
    std::vector<uint8_t> data(static_cast<size_t>(size.x) * size.y * 4);
    // Reads from the texture's framebuffer, because glReadPixels cannot read a multisampled one.
    // Draw has already resolved into it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, it->second.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows are packed without padding, to match the buffer's size, and the alignment then goes
    // back to GL's default of 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    CheckErrors("reading a render target");
    // GL delivers the bottom row first.
    return Image::FromBottomUpRows(size.x, size.y, data.data());
}

void GlRenderer::CheckErrors(const char* where) {
    // GL can hold several error flags and glGetError clears one per call, so the loop runs until
    // none is left; otherwise an old error would be blamed on a later step.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        // Counting goes on past the limit, so glErrors_ keeps the full number while the log stops
        // at 20.
        if (++glErrors_ <= MAX_LOGGED_GL_ERRORS) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%04x", e);
            Log::Error(std::string("RENDER: GL error ") + code + " after " + where);
        }
    }
}

// Draws one camera from a list already built for it. The shadow map comes first because the mesh
// pass samples it and because it needs its own framebuffer and viewport; after that the camera's
// target stays bound until the meshes and particles are done.
void GlRenderer::Draw(const RenderCamera& camera, const RenderScene& scene, const DrawList& list,
                      const PixelRect& viewport) {
    if (!state_->ready) {
        // Reported once, since the same call may come back every frame.
        if (!reportedNotReady_) Log::Error("RENDER: GlRenderer::Render before a successful Initialize; nothing drawn");
        reportedNotReady_ = true;
        return;
    }
    State& s = *state_;
    window_.MakeCurrent();
    // Follows a changed shadow map size at the next draw. A failed attempt leaves shadowSize at 0,
    // so this camera is drawn without shadows and the next draw tries again.
    if (s.shadowSize != shadowMapSize_ && !s.MakeShadowMap(shadowMapSize_)) {
        Log::Error("RENDER: cannot make a " + std::to_string(shadowMapSize_) + " shadow map; shadows off");
    }

    // 1. the light's view, into the shadow map
    s.shadowsOn = list.shadow.has_value() && s.shadowSize > 0;
    if (s.shadowsOn) DrawShadowMap(list);

    // 2. the camera's target and viewport; the scissor keeps clears inside the viewport
    const GlTarget* target = camera.target == SCREEN_TARGET ? nullptr : &s.targets.at(camera.target);
    // A target id must already be registered, because at throws for one it does not know.
    // Framebuffer 0 is the window.
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->DrawFramebuffer() : 0);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    // The write masks apply to glClear as well, so a mask left off by earlier drawing would make
    // the clears below do nothing.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    switch (camera.clearMode) {
    case ClearMode::Color:
        glClearColor(camera.background.r, camera.background.g, camera.background.b, camera.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case ClearMode::Gradient:
    // A gradient needs no colour clear, since its colours come from DrawBackground. DepthOnly
    // keeps the colours already there and lets this camera draw over them.
    case ClearMode::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case ClearMode::Nothing: break;
    }
    if (DrawsBackground(camera, scene)) DrawBackground(camera, scene, list);

    // 3. meshes, then particles
    DrawMeshes(camera, scene, list);
    // Particles come last, so they blend over the finished meshes and are hidden by the depth the
    // opaque ones wrote.
    if (!list.billboards.empty()) DrawParticles(camera, scene, list);

    // leave the state the way the UI expects to find it
    glDisable(GL_SCISSOR_TEST);
    // Resolve runs after the scissor test is off, because the scissor would also cut the blit down
    // to this camera's viewport.
    if (target) s.Resolve(*target);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const glm::ivec2 screen = ScreenSize();
    // At least one pixel each way, even when the window reports a size of 0.
    glViewport(0, 0, std::max(screen.x, 1), std::max(screen.y, 1));
    CheckErrors("drawing a camera");
}

// Renders the casters' depth from the light. The list must have a shadow box, which Draw checks
// before calling.
void GlRenderer::DrawShadowMap(const DrawList& list) {
    State& s = *state_;
    const ShadowFrustum& box = *list.shadow;
    // Kept for DrawMeshes, which has to look shadows up with the very matrix they were drawn with.
    s.shadowMatrix = box.ViewProjection();
    s.shadowTexelWorld = box.TexelSize();
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFramebuffer);
    glViewport(0, 0, s.shadowSize, s.shadowSize);
    // A scissor rectangle left over from other drawing would limit both the clear and the casters
    // to a part of the map.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // both faces: planes and open shapes must cast too; the slope offset fights acne on steep faces
    glDisable(GL_CULL_FACE);
    // Pushes stored depths away from the light, by a part that grows with the slope and a constant
    // part, so lit surfaces do not shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.f);
    s.shadowProgram.Use();
    glUniformMatrix4fv(s.shadowLightViewProjection, 1, GL_FALSE, glm::value_ptr(s.shadowMatrix));
    // Fills the instance buffer with casters alone, hence offset 0 in the loop. DrawMeshes refills
    // it afterwards.
    UploadInstances(list.shadowCasters);
    for (const DrawBatch& batch : list.shadowBatches) DrawBatchOf(list.shadowCasters, batch, 0);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::DrawBackground(const RenderCamera& camera, const RenderScene& scene, const DrawList& list) {
    State& s = *state_;
    const BackgroundUniforms& u = s.background;
    s.backgroundProgram.Use();
    // Takes clip-space positions back to the world, so the shader can find the view direction
    // behind a pixel.
    const Matrix4x4 inverse = glm::inverse(list.viewProjection);
    glUniformMatrix4fv(u.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    const bool gradient = camera.clearMode == ClearMode::Gradient;
    glUniform1i(u.gradient, gradient ? 1 : 0);
    // A plain background travels in the top colour with the gradient flag at 0. The alpha is not
    // sent.
    SetColor3(u.top, gradient ? camera.sky.top : camera.background);
    SetColor3(u.horizon, camera.sky.horizon);
    SetColor3(u.bottom, camera.sky.bottom);
    // Fog treats the background as a surface at the far plane, so the shader needs that distance.
    glUniform1f(u.farDistance, camera.ClipRange().y);
    u.fog.Set(scene.fog);
    // No depth test and no depth writes: the background covers what is in the viewport, yet the
    // meshes that follow are not compared with it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // No attributes are read, so the vertex shader makes the three corners itself; core GL still
    // wants a vertex array bound.
    glBindVertexArray(s.emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Sets the values shared by the whole camera, uploads its instances in one buffer, then draws
// opaque batches before blended ones, so blended surfaces mix with what lies behind them.
void GlRenderer::DrawMeshes(const RenderCamera& camera, const RenderScene& scene, const DrawList& list) {
    State& s = *state_;
    const MeshUniforms& u = s.mesh;
    s.meshProgram.Use();

    // per camera: view, light, ambient, shadows, fog
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(list.viewProjection));
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(camera.position));
    const DirectionalLight& light = scene.light;
    const bool lightOn = light.enabled && light.intensity > 0.f;
    glUniform1i(u.lightOn, lightOn ? 1 : 0);
    // Flipped to point from the surface to the light. A direction of almost zero length cannot be
    // normalized without dividing by zero, so straight up is used instead.
    const Vector3 toLight = glm::length(light.direction) > 1e-6f ? -glm::normalize(light.direction) : Vector3(0, 1, 0);
    glUniform3fv(u.toLight, 1, glm::value_ptr(toLight));
    SetColor3(u.lightColor, light.color, std::max(light.intensity, 0.f));
    SetColor3(u.skyAmbient, scene.ambient.sky, std::max(scene.ambient.intensity, 0.f));
    SetColor3(u.groundAmbient, scene.ambient.ground, std::max(scene.ambient.intensity, 0.f));
    glUniform1i(u.shadowsOn, s.shadowsOn ? 1 : 0);
    glUniform1i(u.shadowMap, SHADOW_TEXTURE_UNIT);
    glActiveTexture(GL_TEXTURE0 + SHADOW_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
    // Back to unit 0, so later texture binds do not replace the shadow map on its own unit.
    glActiveTexture(GL_TEXTURE0);
    glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(s.shadowMatrix));
    // Turns the offset from texels into world units: with a texel 0.04 units wide, lookups move
    // 1.5 * 0.04 = 0.06 units along the normal.
    glUniform1f(u.shadowNormalOffset, s.shadowsOn ? SHADOW_NORMAL_OFFSET * s.shadowTexelWorld : 0.f);
    glUniform1f(u.shadowStrength, Mathf::Clamp01(light.shadowStrength));
    glUniform1f(u.shadowSoftness, std::max(light.shadowSoftness, 0.f));
    // The width of one texel in texture coordinates, for example 1 / 2048 for a 2048 map.
    glUniform1f(u.shadowTexel, s.shadowSize > 0 ? 1.f / static_cast<float>(s.shadowSize) : 0.f);
    u.fog.Set(scene.fog);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // meshes wind outward; the mirrored view turns that into clockwise on screen
    glFrontFace(GL_CW);

    // every instance of the camera in one upload: opaque first, then blended
    s.instances.clear();
    UploadInstances(list.opaque);
    // Appending keeps the opaque records in front and sends the joined array again, so both kinds
    // sit in one buffer.
    UploadInstances(list.transparent, /*append=*/true);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Opaque batches start at the front of the buffer, so their indices need no shift.
    for (const DrawBatch& batch : list.opaqueBatches) DrawBatchOf(list.opaque, batch, 0);

    if (!list.transparentBatches.empty()) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up properly in a transparent target:
        // opacity 0.5 over an empty pixel leaves 0.5, where the colour factors would leave 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are tested against the opaque depth but write none, so they cannot hide
        // blended ones drawn later.
        glDepthMask(GL_FALSE);
        // The blended records follow the opaque ones: with 300 opaque instances, a batch whose
        // first item is 5 starts at record 305.
        for (const DrawBatch& batch : list.transparentBatches) DrawBatchOf(list.transparent, batch, list.opaque.size());
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
}

// Converts the items to GPU records, replacing the earlier ones or, with append, adding after
// them, and sends the whole array. The order of items is kept, because batches address records by
// index.
void GlRenderer::UploadInstances(const std::vector<DrawItem>& items, bool append) {
    State& s = *state_;
    if (!append) s.instances.clear();
    const size_t start = s.instances.size();
    s.instances.resize(start + items.size());
    for (size_t i = 0; i < items.size(); ++i) FillInstanceData(s.instances[start + i], *items[i].instance);
    // a fresh store each time, so the driver never waits for draws still reading the old one
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.instances.size() * sizeof(GlInstanceData)),
                 s.instances.data(), GL_STREAM_DRAW);
}

// Draws one batch with a single instanced call. The items must already be in the instance buffer,
// starting at record bufferOffset.
void GlRenderer::DrawBatchOf(const std::vector<DrawItem>& items, const DrawBatch& batch, size_t bufferOffset) {
    State& s = *state_;
    // All items of a batch share a mesh, so the first one's key stands for them. Get uploads the
    // mesh if this is its first use.
    const GlMesh& mesh = s.meshes.Get(items[batch.first].key, s.instanceBuffer);
    glBindVertexArray(mesh.vertexArray);
    // Needed before PointInstances, since attribute pointers refer to the buffer bound at that
    // moment.
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceBuffer);
    // The instanced call has no start index of its own, so the attributes are pointed at the
    // batch's first record.
    PointInstances(bufferOffset + static_cast<size_t>(batch.first));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
}

// Draws the billboard systems as quads turned toward the camera. All vertices go into one buffer
// in list order, and each system then draws its own stretch of the shared index buffer.
void GlRenderer::DrawParticles(const RenderCamera& camera, const RenderScene& scene, const DrawList& list) {
    State& s = *state_;
    const ParticleUniforms& u = s.particle;

    // four corners per particle, built on the CPU into one buffer for every batch
    const int count = list.billboardParticles;
    s.particleVertices.clear();
    s.particleVertices.reserve(static_cast<size_t>(count) * 4 * PARTICLE_FLOATS);
    static constexpr float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const ParticleSystem* system : list.billboards) {
        for (const Particle& p : system->Particles()) {
            for (const auto& c : corners) {
                // The four vertices share the particle's centre and differ in the corner alone;
                // the shader gets the camera's right and up axes to spread them. A negative size
                // becomes 0, which leaves nothing visible.
                s.particleVertices.insert(s.particleVertices.end(),
                                          {p.position.x, p.position.y, p.position.z, c[0], c[1], std::max(p.size, 0.f),
                                           p.color.r, p.color.g, p.color.b, p.color.a});
            }
        }
    }
    // Bound before the index upload below, because the index buffer binding belongs to the vertex
    // array.
    glBindVertexArray(s.particleVertexArray);
    if (count > s.particleCapacity) {
        // the corners never change, so the index buffer only grows
        const int capacity = std::max(count, s.particleCapacity * 2);
        // At least doubling keeps rebuilds rare: with room for 100, a count of 120 makes room for
        // 200.
        std::vector<uint32_t> indices;
        indices.reserve(static_cast<size_t>(capacity) * 6);
        for (uint32_t i = 0; i < static_cast<uint32_t>(capacity); ++i) {
            const uint32_t b = i * 4;
            // Two triangles sharing a diagonal: particle 2 owns vertices 8 to 11 and gets 8, 9, 10
            // and 8, 10, 11.
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        s.particleCapacity = capacity;
    }
    glBindBuffer(GL_ARRAY_BUFFER, s.particleVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.particleVertices.size() * sizeof(float)),
                 s.particleVertices.data(), GL_STREAM_DRAW);

    s.particleProgram.Use();
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(list.viewProjection));
    // Normalized so that rotating the axes does not also stretch them and change the size of the
    // dots.
    const Quaternion rotation = glm::normalize(camera.rotation);
    glUniform3fv(u.cameraRight, 1, glm::value_ptr(rotation * Vector3(1, 0, 0)));
    glUniform3fv(u.cameraUp, 1, glm::value_ptr(rotation * Vector3(0, 1, 0)));
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(camera.position));
    u.fog.Set(scene.fog);
    glEnable(GL_DEPTH_TEST);
    // Depth is tested but not written, so particles vanish behind opaque meshes without cutting
    // holes in each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // one draw call per system, as the stats count them
    size_t first = 0;
    // Walks the systems in the order their vertices were added. The offsets hold only while
    // AliveCount equals the number of particles that Particles gave above.
    for (const ParticleSystem* system : list.billboards) {
        const int n = system->AliveCount();
        // The offset is in bytes: after a system of 10 particles the next one starts at index 60,
        // byte 240.
        glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_INT, reinterpret_cast<const void*>(first * 6 * sizeof(uint32_t)));
        first += static_cast<size_t>(n);
    }
    glDepthMask(GL_TRUE);
}

} // namespace platform
