#pragma once
// PuppetBehaviour: what an active ragdoll does on its own. Standing (Puppet), it follows the
// animation and regains the pins that hits knocked off; a hit unpins the struck muscle and,
// less and less, the muscles around it (a hit on the head or trunk the spine down to the hips
// in full), and pushes it. When the hips stray from their animated place by more than the
// knock-out distance times their pin weight it loses balance and goes limp (Unpinned); once it
// has lain still for the get-up delay it gets up (GetUp) from its front or back, blending the
// animation in from the pose it lies in, and regains balance. Without the can-get-up flag, or
// once killed, it stays down. Sits on the object of its RagdollController.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ragdoll/MuscleCollision.h"
#include "platform/ragdoll/RagdollController.h"
#include "platform/ragdoll/RagdollEvent.h"
#include "platform/ragdoll/RagdollSettings.h"

namespace platform {

/// Where the puppet stands: pinned to the animation, limp, or getting up.
enum class PuppetState { Puppet, Unpinned, GetUp };

class PuppetBehaviour : public Component {
    PLATFORM_COMPONENT(PuppetBehaviour)

    /// The state of the moment.
    PuppetState State() const { return state_; }
    /// True while pinned to the animation (neither limp nor getting up).
    bool IsStanding() const { return state_ == PuppetState::Puppet; }
    /// Whether it gets up after falling; false keeps it down (a dead fighter has it false).
    bool CanGetUp() const { return canGetUp_; }
    void SetCanGetUp(bool canGetUp) { canGetUp_ = canGetUp; }
    /// True once killed, or once its ragdoll was set dead (it then never gets up either).
    bool IsDead() const;
    /// The tunables.
    PuppetSettings& Settings() { return settings_; }
    const PuppetSettings& Settings() const { return settings_; }
    /// The controller on the same object, or null.
    RagdollController* Ragdoll() const;

    /// Hits a muscle: lowers its pin weight by unpinAmount / resistance (its neighbours by a
    /// falloff per joint of distance, the spine's below a head or trunk hit) and pushes it with a
    /// force (N) over the next step at a world position. A bad index, or a non-finite force or
    /// position, is logged and ignored; a force that would change the body's speed by more than
    /// the settings' maxHitSpeedChange within the step is scaled down to it (logged). A dead
    /// puppet is still pushed.
    void Hit(int muscleIndex, float unpinAmount, const Vector3& force, const Vector3& position);
    /// The same, aimed at a bone's muscle (logged and ignored when it has none).
    void Hit(HumanoidBone bone, float unpinAmount, const Vector3& force, const Vector3& position);
    /// Lets go of the animation at once: limp, balance lost (nothing happens when already limp).
    void Unpin();
    /// Dead for good: limp, never gets up again, can-get-up flag false.
    void Kill();
    /// Seconds the hips have lain still while limp.
    float StillSeconds() const { return stillSeconds_; }

    /// Fires when the puppet loses balance (once per fall).
    RagdollEvent<> onBalanceLost;
    /// Fires when it stands pinned again after getting up.
    RagdollEvent<> onBalanceRegained;
    /// Fires when it starts getting up lying on its front.
    RagdollEvent<> onGetUpProne;
    /// Fires when it starts getting up lying on its back.
    RagdollEvent<> onGetUpSupine;
    /// Fires when it has been limp for the stuck time without ever lying still (wedged or
    /// jittering) and gets up anyway.
    RagdollEvent<> onStuck;
    /// Seconds limp since the fall, still or not.
    float LimpSeconds() const { return limpSeconds_; }
    /// Fires for every hit: muscle index, unpin amount, force, position.
    RagdollEvent<int, float, Vector3, Vector3> onMuscleHit;
    /// Fires for every collision of a muscle with anything but its own puppet.
    RagdollEvent<const MuscleCollision&> onMuscleCollision;

    void FixedUpdate() override;

private:
    void LoseBalance();
    void StartGetUp(RagdollController& ragdoll);
    /// Sets every muscle's weights (the limp state holds them there).
    void SetAllWeights(RagdollController& ragdoll, float pin, float muscle);

    PuppetSettings settings_;
    mutable Handle<RagdollController> ragdoll_; // found on this object, kept while it lives
    PuppetState state_ = PuppetState::Puppet;
    bool canGetUp_ = true;
    bool dead_ = false;
    float stillSeconds_ = 0.f;
    float getUpSeconds_ = 0.f;
    float limpSeconds_ = 0.f;
};

} // namespace platform
