/*
 * Writes a control's value into an InputState under its path and remembers it in sent_, so that
 * the value can later be cleared or moved. Derived controls write through SendValue; SetPath and
 * the destructor release what it left held. The target is looked up at each write, so the default
 * follows a change of world.
 */
#include "platform/input/OnScreenControl.h"

#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"

namespace platform {

namespace {

bool IsOnScreenPath(const std::string& path) {
    return ControlPath::TryParse(path).GetDevice() == ControlPath::Device::OnScreen;
}

} // namespace

OnScreenControl::OnScreenControl(std::string path) {
    if (path.empty() || IsOnScreenPath(path)) path_ = std::move(path);
    else Log::Warning("INPUT: on-screen control path \"" + path + "\" refused (expected <OnScreen>/name)");
}

OnScreenControl::~OnScreenControl() {
    if (path_.empty() || sent_ == Vector2(0.f)) return;
    // look the system up without making one: the world may be shutting down
    InputState* state = target_;
    if (!state)
        if (World* world = World::Current())
            if (auto* system = world->FindSystem<InputSystem>()) state = &system->State();
    if (state) state->SetOnScreenValue(path_, Vector2(0.f));
}

void OnScreenControl::SetPath(std::string path) {
    if (path == path_) return;
    if (!path.empty() && !IsOnScreenPath(path)) {
        Log::Warning("INPUT: on-screen control path \"" + path + "\" refused (expected <OnScreen>/name); kept \"" +
                     path_ + "\"");
        return;
    }
    // the old control must not stay held once nobody writes it
    if (!path_.empty() && sent_ != Vector2(0.f))
        if (InputState* state = ResolveState()) state->SetOnScreenValue(path_, Vector2(0.f));
    path_ = std::move(path);
    warnedNoPath_ = false;
    // A value still held moves along: a button held at (1, 0) presses the new path at once.
    if (!path_.empty() && sent_ != Vector2(0.f)) SendValue(sent_);
}

bool OnScreenControl::SendValue(const Vector2& value) {
    // Stored before the checks, so a value sent without a path goes out when SetPath supplies one.
    sent_ = value;
    if (path_.empty()) {
        // Warned once per missing path, as a drag would otherwise log on every move.
        if (!warnedNoPath_) Log::Warning("INPUT: on-screen control has no control path; its value goes nowhere");
        warnedNoPath_ = true;
        return false;
    }
    InputState* state = ResolveState();
    if (!state) {
        Log::Warning("INPUT: on-screen control " + path_ + " has no input system to write to (no current world)");
        return false;
    }
    state->SetOnScreenValue(path_, value);
    return true;
}

InputState* OnScreenControl::ResolveState() const {
    if (target_) return target_;
    InputSystem* system = InputSystem::Current();
    return system ? &system->State() : nullptr;
}

} // namespace platform
