/*
 * Blocks a control after a click by switching off its graphic's raycast target; Update counts the
 * pause down and switches it back on.
 */
#include "core/AntiDoubleClick.h"

#include "platform/engine/Engine.h"

using namespace platform;

void AntiDoubleClick::Awake() { MaskableGraphic = GetComponent<Graphic>(); }

void AntiDoubleClick::OnEnable() {
    if (Button* button = GetComponent<Button>()) clickListener_ = button->OnClick().AddListener([this] { OnClick(); });
}

void AntiDoubleClick::OnDisable() {
    if (Button* button = GetComponent<Button>()) button->OnClick().RemoveListener(clickListener_);
}

void AntiDoubleClick::OnClick() {
    Graphic* graphic = MaskableGraphic.Get();
    if (!graphic) return;
    timeSinceAnti = antiTime;
    graphic->SetRaycastTarget(false);
}

void AntiDoubleClick::Update() {
    // Without a running pause nothing is touched, so the raycast target is restored once and not
    // every frame.
    if (timeSinceAnti <= 0) return;
    timeSinceAnti -= Time::DeltaTime();
    if (timeSinceAnti <= 0)
        if (Graphic* graphic = MaskableGraphic.Get()) graphic->SetRaycastTarget(true);
}
