#pragma once
// CanvasGroup: alpha and input switches for a whole branch of the UI. Groups multiply down the
// hierarchy: a widget's alpha is the product of every group above it, and it is interactable
// (or blocks the pointer) only when every group above it says so, up to a group that ignores
// its parents.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class GameObject;

class CanvasGroup final : public Component {
    PLATFORM_COMPONENT(CanvasGroup)

    /// Opacity of the branch, 0..1 (clamped).
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    /// When false, buttons, sliders and fields of the branch ignore clicks, drags and keys.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    /// When false, the pointer passes through the branch to whatever lies below.
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    /// When true, the groups above this one do not affect its branch.
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    /// The product of the alphas of the enabled groups on the object and above it.
    static float EffectiveAlpha(const GameObject* object);
    /// False when an enabled group on the object or above it is not interactable.
    static bool AllowsInteraction(const GameObject* object);
    /// False when an enabled group on the object or above it does not block raycasts.
    static bool AllowsRaycasts(const GameObject* object);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

} // namespace platform
