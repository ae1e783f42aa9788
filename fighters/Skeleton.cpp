/*
 * Tracks which legs a ragdoll has lost and turns that into an animation change or death. Start
 * sorts the muscles into left and right leg indices and subscribes to both loss events. Each
 * event's index is turned back into a muscle, matched to a leg and recorded in that leg's flag,
 * until OnRebuild clears the flags.
 */
#include "fighters/Skeleton.h"

#include "platform/animation/Animator.h"
#include "platform/ragdoll/RagdollController.h"

#include <algorithm>

using namespace platform;

namespace {

// A null joint must not match: an expired handle in the list also yields null and would make any
// jointless muscle pass for a leg.
bool Contains(const std::vector<Handle<Joint>>& joints, const Joint* joint) {
    return joint && std::any_of(joints.begin(), joints.end(), [joint](const Handle<Joint>& j) { return j.Get() == joint; });
}

} // namespace

void Skeleton::Start() {
    RagdollController* rag = ragdoll.Get();
    if (!rag) {
        Log::Warning("FIGHTER: skeleton " + GetGameObject()->Name() + " watches no ragdoll");
        return;
    }
    leftLegMuscles_.clear();
    rightLegMuscles_.clear();
    for (int i = 0; i < rag->MuscleCount(); ++i) {
        const Joint* joint = rag->Muscles()[static_cast<size_t>(i)].joint.Get();
        if (Contains(leftLeg, joint)) leftLegMuscles_.push_back(i);
        else if (Contains(rightLeg, joint)) rightLegMuscles_.push_back(i);
    }
    // The listeners hold a handle instead of this, so an event that arrives after the skeleton is
    // gone does nothing.
    Handle<Skeleton> self(this);
    auto relay = [self](int index) {
        Skeleton* me = self.Get();
        if (!me || !me->ragdoll) return;
        RagdollController& r = *me->ragdoll;
        if (index < 0 || index >= r.MuscleCount()) return;
        me->OnMuscleDisconnected(r.Muscles()[static_cast<size_t>(index)]);
    };
    removedListener_ = rag->onMuscleRemoved.AddListener(relay);
    disconnectedListener_ = rag->onMuscleDisconnected.AddListener(relay);
}

void Skeleton::OnDestroy() {
    if (RagdollController* rag = ragdoll.Get()) {
        rag->onMuscleRemoved.RemoveListener(removedListener_);
        rag->onMuscleDisconnected.RemoveListener(disconnectedListener_);
    }
}

bool Skeleton::IsLegMuscle(const Muscle& muscle, bool& isLeft) const {
    isLeft = false;
    const Joint* joint = muscle.joint.Get();
    if (joint) {
        if (Contains(leftLeg, joint)) {
            isLeft = true;
            return true;
        }
        return Contains(rightLeg, joint);
    }
    // The joint is gone (disconnected): recognise the muscle by its place in the ragdoll.
    const RagdollController* rag = ragdoll.Get();
    if (!rag || rag->Muscles().empty()) return false;
    // The index comes from the muscle's address, so the reference must point into the ragdoll's
    // own array; a copied Muscle is reported as no leg. The third element gives index 2.
    const Muscle* first = rag->Muscles().data();
    if (&muscle < first || &muscle >= first + rag->MuscleCount()) return false;
    int index = static_cast<int>(&muscle - first);
    auto has = [index](const std::vector<int>& list) { return std::find(list.begin(), list.end(), index) != list.end(); };
    if (has(leftLegMuscles_)) {
        isLeft = true;
        return true;
    }
    return has(rightLegMuscles_);
}

void Skeleton::OnMuscleDisconnected(const Muscle& muscle) {
    bool isLeft = false;
    if (!IsLegMuscle(muscle, isLeft)) return;
    // Several muscles of one leg set the same flag, so a leg lost in pieces still counts once.
    if (isLeft) leftLegRemoved = true;
    else rightLegRemoved = true;
    if (leftLegRemoved && rightLegRemoved) {
        if (RagdollController* rag = ragdoll.Get()) rag->SetState(RagdollState::Dead);
    } else if (Animator* a = animator.Get()) {
        a->SetFloat("Legs", 1.f);
    }
}

void Skeleton::OnRebuild() {
    if (Animator* a = animator.Get()) {
        a->SetFloat("Legs", 2.f);
        a->Play("Move", 0, 0.f);
    }
    // The flags are cleared even without an animator, so the next loss counts as the first again.
    leftLegRemoved = false;
    rightLegRemoved = false;
}
