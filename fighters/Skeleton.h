#pragma once
// Skeleton: watches a ragdoll whose legs can come off. Losing one leg switches the animation to
// the legless walk; losing both kills the ragdoll.

#include "platform/engine/Engine.h"

#include <vector>

namespace platform {
class Animator;
class Joint;
class RagdollController;
struct Muscle;
} // namespace platform

class Skeleton : public platform::Component {
    PLATFORM_COMPONENT(Skeleton)

    platform::Handle<platform::Animator> animator;
    platform::Handle<platform::RagdollController> ragdoll;
    std::vector<platform::Handle<platform::Joint>> leftLeg;  ///< the joints of the left leg
    std::vector<platform::Handle<platform::Joint>> rightLeg; ///< the joints of the right leg
    bool leftLegRemoved = false;
    bool rightLegRemoved = false;

    /// Puts the legs back: "Legs" 2, the "Move" state from its start, both flags cleared.
    void OnRebuild();
    /// Whether the muscle's joint is in a leg, and which.
    bool IsLegMuscle(const platform::Muscle& muscle, bool& isLeft) const;
    /// A muscle came off (removed or disconnected).
    void OnMuscleDisconnected(const platform::Muscle& muscle);

    void Start() override;
    void OnDestroy() override;

private:
    // Muscle indices of the leg joints, taken at Start: a disconnected muscle has lost its joint
    // by the time the ragdoll reports it.
    std::vector<int> leftLegMuscles_;
    std::vector<int> rightLegMuscles_;
    int removedListener_ = 0;
    int disconnectedListener_ = 0;
};
