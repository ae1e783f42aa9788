/*
 * Passes a component's enable changes and routines on to the current world. Without a world the
 * enabled flag still changes, but nothing is refreshed and no routine starts.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace platform {

// Beyond the base part, only the enabled flag is copied; the object link, lifecycle flags and list
// slots keep their defaults, so a clone starts unattached and not yet awoken.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform* Component::GetTransform() const { return gameObject_ ? gameObject_->GetTransform() : nullptr; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject_ && gameObject_->GetScene())
        if (World* world = World::Current()) world->RefreshComponent(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    World* world = World::Current();
    if (!world || !running_) {
        Log::Warning(std::string("ENGINE: StartCoroutine on ") + TypeName() + " of '" +
                     (gameObject_ ? gameObject_->Name() : std::string("?")) +
                     "', which is not active; the routine does not run");
        return {};
    }
    return world->StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllCoroutines() {
    if (World* world = World::Current()) world->StopRoutines(this);
}

} // namespace platform
