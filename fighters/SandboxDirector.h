#pragma once
// SandboxDirector: runs the sandbox where the feel of hits is tuned. A click or tap on a
// fighter punches its head; key B knocks every fighter down; a label over each fighter shows
// its state. Until the first click or key it plays a demo: everyone is knocked down a couple
// of seconds in, and again every few seconds after they are all up.

#include "platform/engine/Engine.h"
#include "platform/ragdoll/Ragdoll.h"
#include "platform/render/Render.h"
#include "platform/ui/Ui.h"

#include <vector>

class SandboxDirector : public platform::Component {
    PLATFORM_COMPONENT(SandboxDirector)

    struct Entry {
        platform::Handle<platform::PuppetBehaviour> puppet;
        platform::Handle<platform::Text> label;
    };
    std::vector<Entry> fighters;
    platform::Handle<platform::Camera> camera;

    /// A punch on the head: force in newtons over one physics step.
    float punchForce = 2000.f;
    /// A knock-down at the hips, mostly upward.
    float knockForce = 9000.f;
    /// Seconds before the demo's first knock-down.
    float demoFirstKnock = 2.f;
    /// Seconds the demo waits, after everyone stands again, before the next knock-down.
    float demoPause = 3.f;

    /// Punches the fighter under a screen point (pixels, y down); false when none is there.
    bool PunchAt(const platform::Vector2& screenPoint);
    /// Knocks every fighter down.
    void KnockAllDown();
    /// The label text of a puppet's state.
    static const char* StateLabel(const platform::PuppetBehaviour& puppet);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    bool demo_ = true;
    float demoTimer_ = 0;
    int demoKnocks_ = 0;
    bool keyWasDown_ = false;
    int pointerListener_ = 0;
};
