#pragma once
// CaptureSkin: photographs the catalogues' preview pictures. Placed on an object with one child
// per item, each named with the item's id, and given a camera that draws into an off-screen
// target, it shows the children one at a time, reads the target after each has been drawn and
// writes it as "<data folder>/<savePath>/<child name>.png". A child whose name is not a plain
// file name (empty, "." or "..", or holding a path separator) is skipped with an error; a
// failing write stops the run.

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class CaptureSkin : public platform::Component {
    PLATFORM_COMPONENT(CaptureSkin)

    /// Folder below the application's data folder that receives the pictures.
    std::string savePath;
    /// The camera; it must draw into an off-screen target.
    platform::Handle<platform::Camera> cam;
    /// Real seconds each child is shown before it is photographed.
    float waitSeconds = 1.f;
    /// Called once the run ends, with the number of pictures written.
    std::function<void(int written)> onFinished;

    /// True when a name can be a file name of its own: not empty, not "." or "..", and without
    /// '/', '\\', ':' or control characters.
    static bool IsPlainName(std::string_view name);
    /// The file a child's picture is written to.
    std::filesystem::path PicturePath(std::string_view childName) const;

    /// True once the run has ended.
    bool Finished() const { return finished_; }
    /// Pictures written so far.
    int Written() const { return written_; }

    void Start() override;

private:
    platform::Routine Run();
    bool finished_ = false;
    int written_ = 0;
};
