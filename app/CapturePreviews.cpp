/*
 * Draws the catalogues' outfits and arenas into off-screen targets and saves them as <id>.png, run
 * as a command-line subcommand. Run passes the parsed settings to Capture, which builds a world,
 * filters the ids through PlainIds, opens a hidden window for the GL context and hands the ids to
 * CaptureOutfits and CaptureArenas. Both put their items under one root, attach a CaptureSkin,
 * then step and render until it has finished. The order matters: the catalogues need the world,
 * the renderer needs the window, and the render system must let go of the renderer before it is
 * destroyed.
 */
#include "app/CapturePreviews.h"

#include "content/Content.h"
#include "content/PreviewModel.h"
#include "core/GameLayers.h"
#include "items/ArenaItem.h"
#include "items/ArenaLook.h"
#include "items/HexColor.h"
#include "items/OutfitItem.h"
#include "platform/engine/Engine.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Render.h"
#include "platform/render/Window.h"
#include "ui/CaptureSkin.h"
#include "ui/PreviewTurntable.h"

#include <CLI/CLI.hpp>

#include <ostream>

using namespace platform;

namespace {

constexpr float FRAME_SECONDS = 1.f / 60.f;
// Where the arenas are photographed from: above and in front, as the match camera sees them.
const Vector3 ARENA_CAMERA{0, 18.f, -15.5f};
// Where the outfits are photographed from: in front, a little above the head.
const Vector3 OUTFIT_CAMERA{0, 1.4f, 4.6f};

std::vector<std::string> ListOf(const ItemDefine* define) { return define ? define->list : std::vector<std::string>{}; }

// Steps and draws the world until the capture ends (or far longer than it could take).
bool RunUntilFinished(World& world, CaptureSkin* skin, size_t items, float waitSeconds) {
    // The handle notices when the skin is destroyed during a step, and that counts as finished
    // too.
    Handle<CaptureSkin> handle(skin);
    // The limit stops a capture that never finishes. With 10 items and a wait of 0.1 s, each item
    // gets about 6 waiting frames plus 8 spare, so (10 + 1) * 14 + 120 gives about 274 frames.
    const int limit = static_cast<int>((items + 1) * (waitSeconds / FRAME_SECONDS + 8)) + 120;
    for (int frame = 0; frame < limit; ++frame) {
        world.Step(FRAME_SECONDS);
        world.GetSystem<RenderSystem>().Render();
        if (!handle || handle->Finished()) return true;
    }
    return false;
}

// The outfits: each preview model alone in front of the camera, turned a little to the side.
int CaptureOutfits(World& world, const CapturePreviews::Settings& settings, const std::vector<std::string>& ids,
                   Renderer& renderer) {
    PreviewModel::Stage stage = PreviewModel::CreateStage("Capture", {0, 0, 0}, true);
    // Switched off so that the fixed angle set below stays for the photos.
    if (auto* turn = stage.wrapper->GetComponent<PreviewTurntable>()) turn->SetEnabled(false);
    stage.wrapper->GetTransform()->SetRotation(Quat::Euler(0, -22, 0));
    // closer than on the menus: an icon is filled by the fighter from the hat to the boots
    stage.camera->GetTransform()->SetPosition(OUTFIT_CAMERA);
    stage.camera->GetTransform()->LookAt({0, 0.98f, 0});
    for (const std::string& id : ids) {
        GameObject* child = stage.wrapper->AddChild(id);
        PreviewModel::Create(id, child->GetTransform());
    }
    RenderTargetId target = renderer.CreateRenderTarget(settings.sizePixels, settings.sizePixels);
    stage.camera->SetTargetTexture(target);
    auto* skin = stage.wrapper->AddComponent<CaptureSkin>();
    skin->cam = stage.camera;
    skin->waitSeconds = settings.waitSeconds;
    RunUntilFinished(world, skin, ids.size(), settings.waitSeconds);
    const int written = skin->Written();
    Destroy(stage.wrapper);
    Destroy(stage.camera->GetGameObject());
    world.Step(FRAME_SECONDS);
    renderer.DestroyRenderTarget(target);
    return written;
}

// The arenas: each level template from above, on its own background colour.
int CaptureArenas(World& world, const CapturePreviews::Settings& settings, const std::vector<std::string>& ids,
                  Renderer& renderer, std::vector<std::string>& skipped) {
    ArenaItem* arenas = ArenaItem::Instance();
    GameObject* root = GameObject::Create("ArenaCapture");
    GameObject* cameraObject = GameObject::Create("ArenaCapture Camera");
    cameraObject->GetTransform()->SetPosition(ARENA_CAMERA);
    // From 18 up and 16.1 back the camera looks down at about 48 degrees, with the target about 24
    // units away.
    cameraObject->GetTransform()->LookAt({0, 0, 0.6f});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetFieldOfView(46);
    camera->SetClearFlags(ClearMode::Color);
    GameObject* sun = GameObject::Create("ArenaCapture Light");
    sun->GetTransform()->SetRotation(Quat::Euler(50, 30, 0));
    sun->AddComponent<Light>()->SetColor(Color::Hex(0xfff1dc));

    int placed = 0;
    for (const std::string& id : ids) {
        GameObject* level = arenas ? arenas->GetLevelTemplate(id) : nullptr;
        if (!level) {
            Log::Warning("CAPTURE: no level template Arenas/" + id + " yet; its picture is skipped");
            skipped.push_back(id);
            continue;
        }
        // The child takes the arena's id as its name, because the frame loop finds the arena's
        // look by that name.
        GameObject* child = root->AddChild(id);
        Instantiate(level, child->GetTransform());
        ++placed;
    }
    int written = 0;
    if (placed > 0) {
        RenderTargetId target = renderer.CreateRenderTarget(settings.sizePixels, settings.sizePixels);
        camera->SetTargetTexture(target);
        // the background of the picture follows the arena being shown
        auto* skin = root->AddComponent<CaptureSkin>();
        skin->cam = camera;
        skin->waitSeconds = settings.waitSeconds;
        Handle<CaptureSkin> handle(skin);
        // Same budget as RunUntilFinished, but for the placed arenas: 3 arenas at 0.1 s give about
        // (3 + 1) * 14 + 120 = 176 frames. The loop is written out here because the background has
        // to be set between steps.
        const int limit = static_cast<int>((placed + 1) * (settings.waitSeconds / FRAME_SECONDS + 8)) + 120;
        for (int frame = 0; frame < limit && handle && !handle->Finished(); ++frame) {
            // Done every frame because the active child can change. An arena without a look keeps
            // the last colour, and a colour that cannot be parsed becomes white.
            for (const auto& child : root->Children())
                if (child->ActiveSelf())
                    if (auto look = ArenaLook::Find(child->Name()))
                        camera->SetBackgroundColor(HexColor::Parse(look->backgroundColor).value_or(Color::white));
            world.Step(FRAME_SECONDS);
            world.GetSystem<RenderSystem>().Render();
        }
        written = handle ? handle->Written() : 0;
        renderer.DestroyRenderTarget(target);
    }
    Destroy(root);
    Destroy(cameraObject);
    Destroy(sun);
    world.Step(FRAME_SECONDS);
    return written;
}

} // namespace

// Keeps the order of the ids and appends to `refused` without clearing it, so Capture can call it
// for outfits and then for arenas and gather both sets of refusals in one list.
std::vector<std::string> CapturePreviews::PlainIds(const std::vector<std::string>& ids,
                                                   std::vector<std::string>& refused) {
    std::vector<std::string> plain;
    for (const std::string& id : ids) {
        if (CaptureSkin::IsPlainName(id))
            plain.push_back(id);
        else
            refused.push_back(id);
    }
    return plain;
}

CapturePreviews::Report CapturePreviews::Capture(const Settings& settings, std::ostream& err) {
    Report report;
    // Checked here as well as by the option parser, because Capture is public and can be called
    // without it. For example, `only` = "arena" ends here with USAGE_ERROR before a world exists.
    if (settings.out.empty() || (!settings.only.empty() && settings.only != "outfits" && settings.only != "arenas")) {
        err << "knockabout capture-previews: needs --out DIR and --only outfits|arenas or nothing\n";
        report.code = USAGE_ERROR;
        return report;
    }
    const bool outfits = settings.only.empty() || settings.only == "outfits";
    const bool arenas = settings.only.empty() || settings.only == "arenas";
    // Remembered because the data path is global and is changed further down; the early returns
    // below all happen before that change.
    const std::string previousDataPath = Application::PersistentDataPath();
    std::vector<std::string> outfitIds, arenaIds;
    {
        // the world comes first: the catalogues live in it; GL only once the ids are checked
        World world(std::make_shared<ManualClock>());
        OutfitItem* outfitItem = OutfitItem::Instance();
        ArenaItem* arenaItem = ArenaItem::Instance();
        // A refused id does not stop the run: the plain ones are still photographed, and the exit
        // code becomes FAILED at the end.
        if (outfits) outfitIds = PlainIds(ListOf(outfitItem ? outfitItem->Define() : nullptr), report.refused);
        if (arenas) arenaIds = PlainIds(ListOf(arenaItem ? arenaItem->Define() : nullptr), report.refused);
        for (const std::string& id : report.refused)
            err << "knockabout capture-previews: refusing the id '" << id << "': not a plain file name\n";

        std::error_code ec;
        std::filesystem::create_directories(settings.out, ec);
        if (ec) {
            err << "knockabout capture-previews: cannot make " << settings.out.string() << ": " << ec.message() << "\n";
            report.code = FAILED;
            return report;
        }

        Window window;
        WindowSettings windowSettings;
        windowSettings.width = 64;
        windowSettings.height = 64;
        windowSettings.hidden = true;
        if (!window.Open(windowSettings)) {
            err << "knockabout capture-previews: no OpenGL context: " << window.Error() << "\n";
            report.code = FAILED;
            return report;
        }
        int expected = 0, written = 0;
        {
            // This scope destroys the renderer while the window and its GL context are still open.
            GlRenderer renderer(window);
            if (!renderer.Initialize()) {
                err << "knockabout capture-previews: the graphics driver refused: " << renderer.Error() << "\n";
                report.code = FAILED;
                return report;
            }
            // CaptureSkin writes below the data folder: point it at the output folder for this run
            Application::SetPersistentDataPath(settings.out.string());
            world.GetSystem<RenderSystem>().SetRenderer(&renderer);
            GameLayers::Register();
            RegisterTemplates();
            if (!outfitIds.empty()) {
                expected += static_cast<int>(outfitIds.size());
                written += CaptureOutfits(world, settings, outfitIds, renderer);
            }
            if (!arenaIds.empty()) {
                // The arenas are captured before `expected` is raised, because the call fills
                // `skipped`. With 5 ids and 2 skipped, 3 pictures are expected.
                written += CaptureArenas(world, settings, arenaIds, renderer, report.skipped);
                expected += static_cast<int>(arenaIds.size() - report.skipped.size());
            }
            world.Quit();
            // The world outlives the renderer, so its render system must drop the pointer before
            // this scope ends.
            world.GetSystem<RenderSystem>().SetRenderer(nullptr);
        }
        Application::SetPersistentDataPath(previousDataPath);
        window.Close();
        // Skipped arenas are not in `expected`, so they alone do not make the run fail.
        if (written < expected) err << "knockabout capture-previews: " << written << " of " << expected << " written\n";
        if (written < expected) report.code = FAILED;
    }

    std::error_code ec;
    // The report goes by what is on disk, outfits first and then arenas; an id without a file is
    // left out.
    for (const std::vector<std::string>* ids : {&outfitIds, &arenaIds})
        for (const std::string& id : *ids) {
            std::filesystem::path file = settings.out / (id + ".png");
            if (std::filesystem::is_regular_file(file, ec)) report.written.push_back(file);
        }
    if (!report.refused.empty()) report.code = FAILED;
    return report;
}

// CLI11 writes the parsed values straight into settings_, so this object must stay alive and in
// place until parsing is done. There is no option for waitSeconds, so the command uses its default
// of 0.1 s.
CapturePreviews::CapturePreviews(CLI::App& app) {
    command_ = app.add_subcommand("capture-previews", "Write the outfits' and arenas' preview pictures as PNG files");
    command_->add_option("--out", settings_.out, "Folder that receives <id>.png")->required();
    command_->add_option("--only", settings_.only, "Only 'outfits' or only 'arenas'")
        ->check(CLI::IsMember({"outfits", "arenas"}));
    command_->add_option("--size", settings_.sizePixels, "Side of the pictures in pixels")->check(CLI::Range(16, 2048));
}

bool CapturePreviews::Chosen() const { return command_ && command_->parsed(); }

int CapturePreviews::Run(std::ostream& out, std::ostream& err) {
    Report report = Capture(settings_, err);
    // Paths are printed even when the code is FAILED, so a partly successful run still lists its
    // pictures.
    for (const auto& file : report.written) out << file.string() << "\n";
    return report.code;
}
