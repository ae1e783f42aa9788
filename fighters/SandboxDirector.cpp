/*
 * Player input and an automatic demo both end in hits on single ragdoll muscles here. While the
 * component is enabled, a pointer listener turns each press into a ray cast from the camera, and
 * Update polls one key. Either input clears demo_, which nothing sets again, so the timed
 * knock-downs stop for good. LateUpdate separately refreshes each label from its puppet's state
 * and head position.
 */
#include "fighters/SandboxDirector.h"

#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

using namespace platform;

const char* SandboxDirector::StateLabel(const PuppetBehaviour& puppet) {
    // Death is tested before the state, so a dead puppet reads "Dead" whatever State() returns.
    if (puppet.IsDead()) return "Dead";
    switch (puppet.State()) {
    case PuppetState::Puppet: return "Standing";
    case PuppetState::Unpinned: return "Down";
    case PuppetState::GetUp: return "Getting up";
    }
    return "";
}

void SandboxDirector::OnEnable() {
    World* world = World::Current();
    // The callback captures this, so it must not outlive the component; pointerListener_ keeps the
    // id OnDisable needs to remove it.
    if (InputSystem* input = world ? world->FindSystem<InputSystem>() : nullptr)
        pointerListener_ = input->AddPointerListener([this](const PointerEvent& e) {
            if (e.phase != PointerEvent::Phase::Down) return;
            demo_ = false;
            PunchAt(e.position);
        });
}

void SandboxDirector::OnDisable() {
    World* world = World::Current();
    if (InputSystem* input = world ? world->FindSystem<InputSystem>() : nullptr)
        input->RemovePointerListener(pointerListener_);
}

bool SandboxDirector::PunchAt(const Vector2& screenPoint) {
    Camera* cam = camera.Get();
    if (!cam) return false;
    // The camera's screen counts from the bottom-left.
    Vector2 pixel(screenPoint.x, static_cast<float>(Screen::Height()) - screenPoint.y);
    Vector3 origin = cam->GetTransform()->Position();
    Vector3 direction = cam->ScreenPointToDirection(pixel);
    RaycastHit hit;
    // The ray reaches 100 units, and a hit on something without a rigidbody ends the punch.
    if (!Physics::Raycast(origin, direction, hit, 100.f) || !hit.rigidbody) return false;
    // The ray may strike a limb or the torso: the search climbs from the struck body to its
    // puppet, and the blow still lands on the head.
    auto* puppet = hit.rigidbody->GetGameObject()->GetComponentInParent<PuppetBehaviour>();
    if (!puppet || !puppet->Ragdoll()) return false;
    int head = puppet->Ragdoll()->GetMuscleIndex(HumanoidBone::Head);
    Muscle* muscle = puppet->Ragdoll()->GetMuscle(head);
    if (!muscle || !muscle->rigidbody) return false;
    // Punch along the view, flattened: the head snaps away from the camera.
    Vector3 push = Vec::Normalized(Vector3(direction.x, 0, direction.z));
    puppet->Hit(head, 1.f, push * punchForce, muscle->rigidbody->Position());
    return true;
}

void SandboxDirector::KnockAllDown() {
    for (size_t i = 0; i < fighters.size(); ++i) {
        PuppetBehaviour* puppet = fighters[i].puppet.Get();
        if (!puppet || !puppet->Ragdoll()) continue;
        int hips = puppet->Ragdoll()->GetMuscleIndex(HumanoidBone::Hips);
        Muscle* muscle = puppet->Ragdoll()->GetMuscle(hips);
        if (!muscle || !muscle->rigidbody) continue;
        // Up and a little outward from the middle, so they scatter.
        Vector3 out = Vec::Normalized(muscle->rigidbody->Position() * Vector3(1, 0, 1));
        puppet->Unpin(); // a knock-out lets go of the animation at once, then throws
        // With knockForce at 9000, a fighter away from the middle gets 9000 upward and 0.35 * 9000
        // = 3150 outward.
        puppet->Hit(hips, 1.f, (Axis::up + out * 0.35f) * knockForce, muscle->rigidbody->Position());
    }
}

void SandboxDirector::Update() {
    // Key B knocks everyone down (on the press, not while held).
    World* world = World::Current();
    InputSystem* input = world ? world->FindSystem<InputSystem>() : nullptr;
    bool keyDown = input && input->State().IsKeyDown(Key::B);
    if (keyDown && !keyWasDown_) {
        demo_ = false;
        KnockAllDown();
    }
    // Stored before the demo's early return, so a held key counts as one press even after the demo
    // has ended.
    keyWasDown_ = keyDown;

    if (!demo_) return;
    bool allStanding = true;
    for (auto& f : fighters)
        if (f.puppet && !f.puppet->IsStanding()) allStanding = false;
    // The demo waits while anyone is down, then a pause, then knocks everyone down again.
    demoTimer_ = allStanding ? demoTimer_ + Time::DeltaTime() : 0.f;
    // Only unbroken standing time counts, as one fighter down puts the timer back to 0. With the
    // defaults the first knock comes after 2 seconds and later ones after 3.
    if (demoTimer_ >= (demoKnocks_ == 0 ? demoFirstKnock : demoPause)) {
        demoTimer_ = 0;
        ++demoKnocks_;
        KnockAllDown();
    }
}

void SandboxDirector::LateUpdate() {
    Camera* cam = camera.Get();
    for (auto& f : fighters) {
        PuppetBehaviour* puppet = f.puppet.Get();
        Text* label = f.label.Get();
        if (!puppet || !label || !cam || !puppet->Ragdoll()) continue;
        label->SetText(StateLabel(*puppet));
        Muscle* head = puppet->Ragdoll()->GetMuscle(puppet->Ragdoll()->GetMuscleIndex(HumanoidBone::Head));
        if (!head || !head->rigidbody) continue;
        // Over the head, in the label canvas's units (y down from the top).
        Vector3 screen = cam->WorldToScreenPoint(head->rigidbody->Position() + Axis::up * 0.8f);
        auto* rect = label->GetGameObject()->GetComponent<RectTransform>();
        auto* canvas = label->GetGameObject()->GetComponentInParent<Canvas>(true);
        if (!rect || !canvas) continue;
        // The lower bound keeps the divisions below finite when the canvas reports a scale of 0.
        float scale = std::max(canvas->ScaleFactor(), 1e-3f);
        // A point behind the camera has no meaningful screen place, so its label is hidden.
        label->GetGameObject()->SetActive(screen.z > 0);
        // On a screen 1080 pixels high with scale 2, the point (600, 800) becomes (300, 140).
        rect->SetAnchoredPosition({screen.x / scale, (static_cast<float>(Screen::Height()) - screen.y) / scale});
    }
}
