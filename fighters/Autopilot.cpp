#include "fighters/Autopilot.h"

#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "platform/input/Input.h"

#include <algorithm>

using namespace platform;

namespace {

Vector3 Flat(const Vector3& v) { return {v.x, 0.f, v.z}; }

} // namespace

CharacterBase* Autopilot::ChooseTarget(const CharacterBase& self) {
    CustomCharacter* body = self.Character();
    if (!body) return nullptr;
    // Every fighter of the match is a sibling under the level, as the match controller places
    // them; the list is gathered once and again only when one of them is gone.
    bool stale = opponents_.empty() ||
                 std::any_of(opponents_.begin(), opponents_.end(), [](const auto& h) { return !h; });
    if (stale) {
        opponents_.clear();
        Transform* level = self.GetTransform()->Parent();
        if (!level) return nullptr;
        for (CharacterBase* other : level->GetGameObject()->GetComponentsInChildren<CharacterBase>())
            if (other != &self) opponents_.emplace_back(other);
    }
    CharacterBase* best = nullptr;
    float bestDistance = 0.f;
    for (const auto& handle : opponents_) {
        CharacterBase* other = handle.Get();
        if (!other || other->Death() || !other->Character()) continue;
        float distance = Vec::Magnitude(Flat(other->Character()->Position() - body->Position()));
        if (!best || distance < bestDistance) {
            best = other;
            bestDistance = distance;
        }
    }
    return best;
}

void Autopilot::Update() {
    CharacterBase* self = GetComponent<CharacterBase>();
    CustomCharacter* body = self ? self->Character() : nullptr;
    if (!body || !self->Active() || self->Death()) {
        Send(Vector2(0.f), false);
        return;
    }
    CharacterBase* target = ChooseTarget(*self);
    target_ = target;
    Vector2 stick(0.f);
    bool inReach = false;
    if (target) {
        Vector3 toTarget = Flat(target->Character()->Position() - body->Position());
        float distance = Vec::Magnitude(toTarget);
        inReach = distance <= tapDistance;
        if (distance > holdDistance) {
            Vector3 direction = toTarget / distance;
            // The stick is read relative to the camera's ground-plane forward when the body has one.
            Vector3 forward = Axis::forward;
            Vector3 right = Axis::right;
            if (Transform* camera = body->CameraTransform()) {
                Vector3 flat = Flat(camera->Forward());
                if (Vec::Magnitude(flat) > 1e-4f) {
                    forward = Vec::Normalized(flat);
                    right = glm::cross(Axis::up, forward);
                }
            }
            stick = Vector2(glm::dot(direction, right), glm::dot(direction, forward));
        }
    }
    sinceTap_ += Time::DeltaTime();
    bool tap = inReach && sinceTap_ >= tapInterval;
    if (tap) sinceTap_ = 0.f;
    Send(stick, tap);
}

void Autopilot::OnDisable() { Send(Vector2(0.f), false); }

void Autopilot::Send(const Vector2& stick, bool attack) {
    stick_ = stick;
    InputSystem* input = InputSystem::Current();
    if (!input) return;
    input->State().SetOnScreenValue(stickPath, stick);
    // A tap is one frame down, then up, so the action starts once per tap.
    if (attack != attackDown_) {
        input->State().SetOnScreenButton(attackPath, attack);
        attackDown_ = attack;
    }
}
