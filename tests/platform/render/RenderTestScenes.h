#pragma once
// Small scenes and helpers shared by the render tests: a camera looking at the origin, a lit
// red box, projection of a world point to a pixel, and a GL window fixture that skips when no
// GL context can be made.

#include "platform/render/Render.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace platform::testing {

inline constexpr int TEST_SIZE = 128;

/// A camera at z = -distance looking along +Z at the origin.
inline RenderCamera FrontCamera(float distance = 4.f) {
    RenderCamera camera;
    camera.position = {0.f, 0.f, -distance};
    camera.fieldOfView = 45.f;
    camera.farClip = 100.f;
    camera.background = {0.f, 0.f, 1.f, 1.f};
    return camera;
}

/// A camera high above the origin looking straight down, +Z up on screen.
inline RenderCamera TopCamera(float height = 12.f) {
    RenderCamera camera;
    camera.position = {0.f, height, 0.f};
    camera.rotation = glm::angleAxis(glm::radians(90.f), Vector3(1.f, 0.f, 0.f));
    camera.fieldOfView = 45.f;
    camera.farClip = 100.f;
    camera.background = {0.f, 0.f, 0.f, 1.f};
    return camera;
}

/// A box of the colour at a position with a uniform scale.
inline MeshInstance BoxAt(const Vector3& position, const Color& color, float scale = 1.f) {
    MeshInstance box;
    box.mesh = PrimitiveMesh::Box();
    box.localToWorld = glm::scale(glm::translate(Matrix4x4(1.f), position), Vector3(scale));
    box.material = Material::Lit(color);
    return box;
}

/// A scene lit from behind the front camera, so faces toward that camera are on the lit side.
inline RenderScene LitScene() {
    RenderScene scene;
    scene.light.direction = {0.2f, -0.4f, 1.f};
    scene.light.shadows = false;
    return scene;
}

/// Where a world point lands in an image of the given size (top-left origin).
inline glm::ivec2 ToPixel(const RenderCamera& camera, const Vector3& world, int width, int height) {
    const Matrix4x4 viewProjection =
        camera.ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) * camera.ViewMatrix();
    const Vector4 clip = viewProjection * Vector4(world, 1.f);
    const Vector2 ndc = Vector2(clip) / clip.w;
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * width), static_cast<int>((0.5f - ndc.y * 0.5f) * height)};
}

/// Brightness 0..765 of a pixel.
inline int Brightness(Rgba8 p) { return p.r + p.g + p.b; }

/// A hidden 128x128 offscreen window with a GL renderer, shared by a test suite.
class GlRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Mesa's software rasteriser over EGL: no display server needed
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window_ = std::make_unique<Window>();
        WindowSettings settings;
        settings.width = TEST_SIZE;
        settings.height = TEST_SIZE;
        settings.hidden = true;
        settings.msaaSamples = 0;
        settings.vsync = false;
        if (!window_->Open(settings)) {
            skipReason_ = "no GL context: " + window_->Error();
            window_.reset();
            return;
        }
        renderer_ = std::make_unique<GlRenderer>(*window_);
        if (!renderer_->Initialize()) {
            skipReason_ = "GL renderer did not start: " + renderer_->Error();
            renderer_.reset();
            window_.reset();
        }
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        if (!renderer_) GTEST_SKIP() << skipReason_;
        window_->SetSize(TEST_SIZE, TEST_SIZE);
        renderer_->BeginFrame();
    }
    /// Draws one camera into its target and reads that target back.
    Image RenderAndRead(const RenderCamera& camera, const RenderScene& scene) {
        renderer_->Render(camera, scene);
        return renderer_->ReadPixels(camera.target);
    }

    static inline std::unique_ptr<Window> window_;
    static inline std::unique_ptr<GlRenderer> renderer_;
    static inline std::string skipReason_;
};

} // namespace platform::testing
