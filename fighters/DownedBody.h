#pragma once
// DownedBody: keeps a fighter's walking body with its ragdoll while the fighter is down. While
// the puppet lies limp or gets up, the body is switched off and stands still (neither input nor
// the last walk carries it away; it walks again when balance returns, unless the match ended); when the puppet starts getting up, the body moves to where the ragdoll lies
// and turns the way it will stand, and the animated skeleton goes back to its place on the body,
// so the fighter stands up where it fell and its body, sensors and aim are with it again.

#include "platform/engine/Engine.h"

class CharacterBase;

class DownedBody : public platform::Component {
    PLATFORM_COMPONENT(DownedBody)

    /// True from losing balance until balance is regained.
    bool Down() const { return down_; }

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void OnLost();
    void OnGetUp(bool prone);
    void OnRegained();

    platform::Handle<CharacterBase> fighter_;
    platform::Vector3 skeletonLocalPosition_{0.f};
    platform::Quaternion skeletonLocalRotation_{1, 0, 0, 0};
    bool down_ = false;
    bool frozen_ = false; ///< this component switched the body off
    int lostId_ = 0, proneId_ = 0, supineId_ = 0, regainedId_ = 0;
};
