/*
 * Takes preview pictures of child objects one after another in a coroutine that Start launches.
 * Run hides every child, then shows them one at a time, waits for the shown one to be drawn, reads
 * the camera's off-screen target and saves a PNG at the path that PicturePath builds from the
 * child's name. However the loop ends, the run marks itself finished and reports its count.
 */
#include "ui/CaptureSkin.h"

#include "platform/render/RenderSystem.h"

#include <vector>

using namespace platform;

bool CaptureSkin::IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

std::filesystem::path CaptureSkin::PicturePath(std::string_view childName) const {
    return std::filesystem::path(Application::PersistentDataPath()) / savePath / (std::string(childName) + ".png");
}

void CaptureSkin::Start() { StartCoroutine(Run()); }

Routine CaptureSkin::Run() {
    // one child at a time: hide them all first
    std::vector<Handle<GameObject>> children;
    for (const auto& child : GetGameObject()->Children()) {
        // Handles rather than pointers, because a child may be destroyed during the waits below;
        // Get then yields null and the child is passed over.
        children.emplace_back(child.get());
        child->SetActive(false);
    }
    for (const Handle<GameObject>& handle : children) {
        GameObject* child = handle.Get();
        if (!child) continue;
        const std::string name = child->Name();
        if (!IsPlainName(name)) {
            Log::Error("CAPTURE: '" + name + "' is not a plain file name; skipped");
            continue;
        }
        child->SetActive(true);
        co_await WaitForEndOfFrame{};
        // let the item settle and be drawn a few times before the photo
        co_await WaitForSecondsRealtime{waitSeconds};

        Camera* camera = cam.Get();
        World* world = World::Current();
        Image picture;
        // Without a camera, a world or an off-screen target the picture stays empty, which ends
        // the run at the check below.
        if (camera && world && camera->TargetTexture() != SCREEN_TARGET)
            picture = world->GetSystem<RenderSystem>().GetRenderer().ReadPixels(camera->TargetTexture());
        const std::filesystem::path file = PicturePath(name);
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (picture.IsEmpty() || !picture.SavePng(file.string())) {
            Log::Error("CAPTURE: could not write " + file.string() + "; stopping");
            break;
        }
        ++written_;
        if (GameObject* shown = handle.Get()) shown->SetActive(false);
        co_await WaitForEndOfFrame{};
    }
    finished_ = true;
    if (onFinished) onFinished(written_);
}
