/*
 * Puts cameras, meshes, lights and particle emitters into a world and checks what the render
 * system gathers from them and hands to a renderer. Most tests change components, call Render on
 * the system, then read the scene and camera list it kept from that call, or the renderer's
 * counters. A change to a component therefore shows only after the next Render, and emitters that
 * play by themselves need a world step first. One test swaps in a recording renderer to see each
 * camera's draw, and the last one goes through GL and reads real pixels.
 */
#include "platform/render/Render.h"

#include "tests/support/WorldTest.h"

#include "RenderTestScenes.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Remembers what every camera drew, without drawing.
class RecordingRenderer final : public Renderer {
public:
    // Keeps a copy of the camera but only the sizes of the lists, so a record stays valid after
    // the scene is rebuilt.
    struct Draw {
        RenderCamera camera;
        size_t meshes = 0, particles = 0;
    };
    // In the order the draws arrived, which is what the depth order test reads.
    std::vector<Draw> draws;

    const char* Name() const override { return "recording"; }
    uint32_t TextureHandle(RenderTargetId) const override { return 0; }
    Image ReadPixels(RenderTargetId) override { return {}; }

protected:
    // Records the size of the whole scene, before layers are applied: a camera whose mask hides
    // the only box still records one mesh.
    void Draw(const RenderCamera& camera, const RenderScene& scene, const DrawList&, const PixelRect&) override {
        draws.push_back({camera, scene.meshes.size(), scene.particles.size()});
    }
    glm::ivec2 ScreenSize() const override { return {540, 960}; }
    // Reports success without creating anything, so CreateRenderTarget can hand out an id that
    // cameras may use.
    bool CreateTarget(RenderTargetId, int, int) override { return true; }
    void DestroyTarget(RenderTargetId) override {}
};

class RenderComponents : public WorldTest {
protected:
    RenderSystem& System() { return world->GetSystem<RenderSystem>(); }

    // The rotation is left alone, so the camera looks along +Z. That is why tests place it at a
    // negative z to see objects near the origin.
    GameObject* AddCamera(const Vector3& position, float depth = 0.f) {
        GameObject* object = GameObject::Create("Camera");
        object->GetTransform()->SetPosition(position);
        object->AddComponent<Camera>()->SetDepth(depth);
        return object;
    }
    // Sets no mesh, so what is drawn is the component's default until a test picks another one.
    MeshRenderer* AddBox(const char* name, const Vector3& position, const Color& color = {1, 0, 0, 1}) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform()->SetPosition(position);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMaterial(Material::Lit(color));
        return renderer;
    }
};

TEST_F(RenderComponents, MeshRendererDrawsAtItsTransformOnItsObjectsLayer) {
    AddCamera({0, 0, -10});
    MeshRenderer* box = AddBox("Box", {1, 2, 3}, {0, 1, 0, 1});
    box->GetTransform()->SetLocalScale({2, 2, 2});
    box->GetGameObject()->SetLayer(4);
    box->SetMesh(PrimitiveMesh::Capsule(1.5f, 0.3f));
    box->SetCastShadows(false);
    // The result is the number of cameras drawn, not of objects.
    ASSERT_EQ(System().Render(), 1);
    ASSERT_EQ(System().LastScene().meshes.size(), 1u);
    const MeshInstance& drawn = System().LastScene().meshes[0];
    // Compared exactly, as the scene must carry the transform's own matrix and not one put
    // together again from its parts.
    EXPECT_EQ(drawn.localToWorld, box->GetTransform()->LocalToWorldMatrix());
    EXPECT_EQ(drawn.layer, 4);
    EXPECT_EQ(drawn.mesh, PrimitiveMesh::Capsule(1.5f, 0.3f));
    EXPECT_EQ(drawn.material.color, Color(0, 1, 0, 1));
    EXPECT_FALSE(drawn.castShadows);
    EXPECT_EQ(System().GetRenderer().Stats().meshesDrawn, 1);

    // a child follows its parent's transform
    GameObject* child = box->GetGameObject()->AddChild("Hat");
    // The parent's scale applies to this offset: (1, 2, 3) plus 2 * (0, 1, 0) gives the (1, 4, 3)
    // checked below.
    child->GetTransform()->SetLocalPosition({0, 1, 0});
    child->AddComponent<MeshRenderer>();
    System().Render();
    ASSERT_EQ(System().LastScene().meshes.size(), 2u);
    EXPECT_EQ(System().LastScene().meshes[1].localToWorld, child->GetTransform()->LocalToWorldMatrix());
    // GLM stores matrices by column, so index 3 is the translation.
    EXPECT_EQ(Vector3(System().LastScene().meshes[1].localToWorld[3]), Vector3(1, 4, 3));
}

TEST_F(RenderComponents, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
    AddCamera({0, 0, -10});
    AddBox("Shown", {0, 0, 0});
    AddBox("Hidden", {0, 0, 0})->GetGameObject()->SetActive(false);
    AddBox("Disabled", {0, 0, 0})->SetEnabled(false);
    // The child itself stays active; it is hidden only because its parent is inactive.
    GameObject* parent = GameObject::Create("Parent");
    parent->AddChild("Child")->AddComponent<MeshRenderer>();
    parent->SetActive(false);
    System().Render();
    EXPECT_EQ(System().LastScene().meshes.size(), 1u);
    EXPECT_EQ(System().GetRenderer().Stats().meshesDrawn, 1);
    parent->SetActive(true);
    System().Render();
    // The shown box plus the child, which returns with its parent without being touched itself.
    EXPECT_EQ(System().LastScene().meshes.size(), 2u);
}

TEST_F(RenderComponents, CamerasDrawInDepthOrderWithTheirTransformsAndSettings) {
    RecordingRenderer recorder;
    System().SetRenderer(&recorder);
    const RenderTargetId target = recorder.CreateRenderTarget(64, 64);
    // The cameras are added in the order 10, -1, 2 so that order of creation cannot pass for order
    // of depth. Expected is main (-1), preview (2), overlay (10).
    GameObject* overlay = AddCamera({0, 5, 0}, 10.f);
    overlay->GetComponent<Camera>()->SetClearFlags(ClearMode::DepthOnly);
    overlay->GetComponent<Camera>()->SetCullingMask(1u << 3);
    GameObject* main = AddCamera({0, 0, -10}, -1.f);
    main->GetTransform()->SetRotation(glm::angleAxis(glm::radians(30.f), Vector3(1, 0, 0)));
    main->GetComponent<Camera>()->SetFieldOfView(40.f);
    GameObject* preview = AddCamera({3, 0, 0}, 2.f);
    preview->GetComponent<Camera>()->SetTargetTexture(target);
    // Its depth of 0 would place it between main and preview, so if it were drawn, the later
    // records would shift as well as the count.
    AddCamera({9, 9, 9}, 0.f)->GetComponent<Camera>()->SetEnabled(false);
    AddBox("Box", {0, 0, 0});

    EXPECT_EQ(System().Render(), 3);
    ASSERT_EQ(recorder.draws.size(), 3u);
    EXPECT_EQ(recorder.draws[0].camera.position, Vector3(0, 0, -10));
    EXPECT_EQ(recorder.draws[0].camera.rotation, main->GetTransform()->Rotation());
    EXPECT_EQ(recorder.draws[0].camera.fieldOfView, 40.f);
    // Drawing into a texture does not take a camera out of the depth order; the preview keeps its
    // place between the two screen cameras.
    EXPECT_EQ(recorder.draws[1].camera.target, target);
    EXPECT_EQ(recorder.draws[2].camera.clearMode, ClearMode::DepthOnly);
    EXPECT_EQ(recorder.draws[2].camera.cullingMask, 1u << 3);
    EXPECT_EQ(recorder.draws[0].meshes, 1u);
    ASSERT_EQ(System().LastCameras().size(), 3u);
    EXPECT_EQ(System().LastCameras()[0], main->GetComponent<Camera>());
    // The recorder is a local variable, while the world belongs to the fixture and outlives it, so
    // the system must let go of it here.
    System().SetRenderer(nullptr);
}

TEST_F(RenderComponents, WithoutACameraNothingIsDrawn) {
    AddBox("Box", {0, 0, 0});
    // Having no camera is a normal state: Render reports 0 and the counters stay at zero.
    EXPECT_EQ(System().Render(), 0);
    EXPECT_EQ(System().GetRenderer().Stats().cameras, 0);
    EXPECT_EQ(System().GetRenderer().Stats().drawCalls, 0);
}

TEST_F(RenderComponents, BrightestActiveLightShinesAlongItsForward) {
    AddCamera({0, 0, -10});
    System().Render();
    EXPECT_FALSE(System().LastScene().light.enabled); // no light: ambient only

    GameObject* dim = GameObject::Create("Fill");
    dim->AddComponent<Light>()->SetIntensity(0.3f);
    GameObject* sun = GameObject::Create("Sun");
    // Turning 50 degrees about X tips forward from (0, 0, 1) to about (0, -0.77, 0.64), well below
    // the -0.5 tested at the end.
    sun->GetTransform()->SetRotation(glm::angleAxis(glm::radians(50.f), Vector3(1, 0, 0)));
    Light* key = sun->AddComponent<Light>();
    key->SetIntensity(1.2f);
    key->SetColor({1, 0.9f, 0.8f, 1});
    key->SetShadowSoftness(3.f);
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<Light>()->SetIntensity(5.f);
    // This would be the brightest at 5, so the test fails if disabled lights still take part in
    // the choice.
    off->GetComponent<Light>()->SetEnabled(false);

    System().Render();
    // The scene holds a single directional light. The dimmer one is not blended in, as the
    // intensity is exactly 1.2 and not 1.5.
    const DirectionalLight& light = System().LastScene().light;
    EXPECT_TRUE(light.enabled);
    EXPECT_EQ(light.intensity, 1.2f);
    EXPECT_EQ(light.color, Color(1, 0.9f, 0.8f, 1));
    EXPECT_EQ(light.shadowSoftness, 3.f);
    EXPECT_NEAR(glm::length(light.direction - sun->GetTransform()->Forward()), 0.f, 1e-5f);
    EXPECT_LT(light.direction.y, -0.5f); // pitched down toward the floor
}

TEST_F(RenderComponents, EnvironmentGivesTheAmbientAndFog) {
    AddCamera({0, 0, -10});
    RenderEnvironment environment;
    environment.ambient.sky = {0.1f, 0.2f, 0.3f, 1};
    environment.fog.mode = FogMode::ExponentialSquared;
    environment.fog.density = 0.05f;
    // The values reach the scene with the Render that follows.
    System().SetEnvironment(environment);
    System().Render();
    EXPECT_EQ(System().LastScene().ambient.sky, environment.ambient.sky);
    EXPECT_EQ(System().LastScene().fog.mode, FogMode::ExponentialSquared);
    EXPECT_EQ(System().LastScene().fog.density, 0.05f);
}

// Twelve particles that all live exactly 0.3 s, so tests can tell when an emitter finishes.
ParticleSettings ShortBurst() {
    ParticleSettings s;
    s.burstCount = 12;
    s.lifetimeMin = s.lifetimeMax = 0.3f;
    return s;
}

TEST_F(RenderComponents, FinishedEmitterDestroysItsObjectWhenAsked) {
    AddCamera({0, 0, -10});
    GameObject* sparks = GameObject::Create("Sparks");
    sparks->GetTransform()->SetPosition({1, 2, 3});
    sparks->SetLayer(6);
    auto* emitter = sparks->AddComponent<ParticleEmitter>();
    emitter->SetSettings(ShortBurst()); // applies: the burst starts at the next LateUpdate
    emitter->SetDestroyWhenFinished(true);
    GameObject* dust = GameObject::Create("Dust");
    auto* keeper = dust->AddComponent<ParticleEmitter>();
    keeper->SetSettings(ShortBurst());
    // Handles turn false once their object is destroyed. The raw pointers sparks and emitter must
    // not be used after that point, so the later checks go through the handles.
    Handle<GameObject> sparksHandle(sparks), dustHandle(dust);

    Step(1);
    ASSERT_TRUE(sparksHandle);
    EXPECT_EQ(emitter->System().AliveCount(), 12);
    // Exactly the object's position, so particles in their first step start at the transform and
    // have not moved yet.
    EXPECT_EQ(emitter->System().Particles()[0].position, Vector3(1, 2, 3));
    System().Render();
    ASSERT_EQ(System().LastScene().particles.size(), 2u);
    EXPECT_EQ(System().LastScene().particles[0].layer, 6);
    // Both emitters count, 12 particles each.
    EXPECT_EQ(System().GetRenderer().Stats().particlesDrawn, 24);

    // Still short of the 0.3 s lifetime, even with the step taken above. The next 0.1 s passes it.
    RunFor(0.25f);
    EXPECT_TRUE(sparksHandle);
    RunFor(0.1f);
    EXPECT_FALSE(sparksHandle); // finished: the effect removed itself
    ASSERT_TRUE(dustHandle);    // no option: it stays, finished
    EXPECT_TRUE(keeper->IsFinished());
    System().Render();
    // The finished emitter still has its entry in the scene though it has no particles left; only
    // the destroyed one is gone.
    EXPECT_EQ(System().LastScene().particles.size(), 1u);
}

TEST_F(RenderComponents, EmitterThatDoesNotPlayOnAwakeWaitsForPlay) {
    GameObject* object = GameObject::Create("Confetti");
    auto* emitter = object->AddComponent<ParticleEmitter>();
    emitter->SetPlayOnAwake(false);
    emitter->SetDestroyWhenFinished(true);
    emitter->SetSettings(ShortBurst());
    Handle<GameObject> handle(object);
    // Over three times the particles' lifetime, so a burst that had started by itself would have
    // finished and destroyed the object by now.
    RunFor(1.f);
    ASSERT_TRUE(handle); // never played, so never finished
    EXPECT_EQ(emitter->System().AliveCount(), 0);
    object->GetTransform()->SetPosition({0, 5, 0});
    // Play releases the burst at once and at the object's current position. There is no world step
    // between the move and the checks, so a position remembered from an earlier step would fail
    // here.
    emitter->Play();
    EXPECT_EQ(emitter->System().AliveCount(), 12);
    EXPECT_EQ(emitter->System().Particles()[0].position, Vector3(0, 5, 0));
    RunFor(0.5f);
    EXPECT_FALSE(handle);
}

TEST_F(RenderComponents, InstantiatedEmitterCopiesSettingsNotParticles) {
    GameObject* original = GameObject::Create("Puff");
    auto* emitter = original->AddComponent<ParticleEmitter>();
    // The count of 5 differs from ShortBurst's 12, so the copy is seen to take the settings of its
    // original.
    ParticleSettings settings = ShortBurst();
    settings.burstCount = 5;
    emitter->SetSettings(settings);
    emitter->SetDestroyWhenFinished(true);
    Step(1);
    ASSERT_EQ(emitter->System().AliveCount(), 5);
    GameObject* copy = Instantiate(original);
    auto* copied = copy->GetComponent<ParticleEmitter>();
    ASSERT_NE(copied, nullptr);
    // The original has 5 live particles at this moment, yet the copy starts empty and releases its
    // own burst in the next step.
    EXPECT_EQ(copied->System().AliveCount(), 0);
    EXPECT_EQ(copied->Settings().burstCount, 5);
    EXPECT_TRUE(copied->DestroyWhenFinished());
    Step(1);
    EXPECT_EQ(copied->System().AliveCount(), 5); // plays on awake as its original did
}

TEST_F(RenderComponents, MainCameraProjectsWorldPointsToTheScreen) {
    EXPECT_EQ(Camera::Main(), nullptr);
    GameObject* object = AddCamera({0, 1, -10});
    AddCamera({5, 5, 5}); // untagged: not the main camera
    // The tag alone decides which camera is the main one. It is set after the component was added,
    // so the lookup has to notice a later change.
    object->SetTag("MainCamera");
    Camera* camera = Camera::Main();
    ASSERT_EQ(camera, object->GetComponent<Camera>());

    // straight ahead lands in the middle of the screen, at its distance
    const Vector3 ahead = camera->WorldToScreenPoint({0, 1, 0});
    // The camera sits at (0, 1, -10) and looks along +Z, so (0, 1, 0) lies dead ahead at distance
    // 10.
    EXPECT_NEAR(ahead.x, Screen::Width() / 2.f, 1e-3f);
    EXPECT_NEAR(ahead.y, Screen::Height() / 2.f, 1e-3f);
    EXPECT_NEAR(ahead.z, 10.f, 1e-4f);
    // right and up on screen
    const Vector3 upRight = camera->WorldToScreenPoint({1, 2, 0});
    EXPECT_GT(upRight.x, ahead.x);
    EXPECT_GT(upRight.y, ahead.y);
    // behind the camera is a negative distance
    EXPECT_LT(camera->WorldToScreenPoint({0, 1, -20}).z, 0.f);
    // the direction through the centre pixel is the camera's forward
    const Vector3 through = camera->ScreenPointToDirection({Screen::Width() / 2.f, Screen::Height() / 2.f});
    EXPECT_NEAR(glm::length(through - Vector3(0, 0, 1)), 0.f, 1e-4f);
    // and a point's pixel maps back to the direction toward it
    const Vector3 toPoint = glm::normalize(Vector3(1, 2, 0) - Vector3(0, 1, -10));
    // The round trip from world to pixel to direction: (1, 2, 0) lies along (1, 1, 10) from the
    // camera, and its own pixel must lead back to that line.
    EXPECT_NEAR(glm::length(camera->ScreenPointToDirection({upRight.x, upRight.y}) - toPoint), 0.f, 1e-4f);

    object->GetComponent<Camera>()->SetEnabled(false);
    // The tag is still set, but a disabled camera does not count as the main one.
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(RenderComponents, DestroyedCameraLeavesNoDanglingPointer) {
    GameObject* object = AddCamera({0, 0, -10});
    System().Render();
    ASSERT_EQ(System().LastCameras().size(), 1u);
    Destroy(object);
    Step(1);
    // No Render comes between the destruction and this check, so the list has to drop the camera
    // itself and not wait to be rebuilt.
    EXPECT_TRUE(System().LastCameras().empty());
}

// The whole path on the GL renderer: objects, camera and light in a world, drawn to pixels.
using RenderComponentsOnGl = testing::GlRenderTest;

TEST_F(RenderComponentsOnGl, WorldObjectsReachThePixels) {
    // This switch is global, not tied to the test, and is turned back on at the end.
    Log::SetConsoleEnabled(false);
    // The fixture supplies the GL renderer but no world, so the test makes its own, ahead of the
    // first GameObject::Create, which takes no world argument.
    World world(std::make_shared<ManualClock>());
    RenderSystem& system = world.GetSystem<RenderSystem>();
    system.SetRenderer(renderer_.get());

    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->GetTransform()->SetPosition({0, 0, -4});
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->SetBackgroundColor({0, 0, 1, 1});
    GameObject* sun = GameObject::Create("Sun");
    // Shines mainly along +Z, the way the camera looks, so the box face toward the camera is lit.
    sun->GetTransform()->SetForward({0.2f, -0.4f, 1.f});
    sun->AddComponent<Light>()->SetShadows(false);
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<MeshRenderer>()->SetMaterial(Material::Lit({1, 0, 0, 1}));
    GameObject* hidden = GameObject::Create("Hidden");
    // Stands between the camera at z = -4 and the red box at the origin. If the culling mask were
    // ignored, the centre pixel would be green.
    hidden->GetTransform()->SetPosition({0, 0, -2});
    hidden->AddComponent<MeshRenderer>()->SetMaterial(Material::Unlit({0, 1, 0, 1}));
    hidden->SetLayer(7);
    camera->SetCullingMask(ALL_LAYERS & ~(1u << 7));

    world.Step(1.f / 60.f);
    ASSERT_EQ(system.Render(), 1);
    const Rgba8 centre = renderer_->ReadPixels(SCREEN_TARGET).Pixel(testing::TEST_SIZE / 2, testing::TEST_SIZE / 2);
    // High red with low green and low blue rules out the hidden green box and the blue background
    // together.
    EXPECT_GT(centre.r, 150);
    EXPECT_LT(centre.g, 70);
    EXPECT_LT(centre.b, 70);

    // the same camera into an off-screen target, for a model shown in a UI screen
    const RenderTargetId target = renderer_->CreateRenderTarget(32, 32);
    camera->SetTargetTexture(target);
    camera->SetBackgroundColor({1, 1, 0, 1});
    system.Render();
    const Image image = renderer_->ReadPixels(target);
    EXPECT_GT(image.Pixel(16, 16).r, 150);
    // The box does not reach the corner, so this pixel holds the clear colour exactly, which also
    // shows that the new background was used.
    EXPECT_EQ(image.Pixel(1, 1), (Rgba8{255, 255, 0, 255}));
    // The camera still names this target, so nothing may be rendered through it from here on. The
    // system then gives up the renderer, which belongs to the fixture.
    renderer_->DestroyRenderTarget(target);
    system.SetRenderer(nullptr);
    Log::SetConsoleEnabled(true);
}

} // namespace
} // namespace platform
