/*
 * Folds the canvas groups on an object and its ancestors into one alpha or one yes/no answer. The
 * three queries share the same upward walk and compute their result anew on each call. With no
 * enabled group, or a null object, they give alpha 1 and true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/engine/GameObject.h"

namespace platform {

namespace {
// visits every enabled group from the object up, stopping after one that ignores its parents
template <class Visit> void ForEachGroup(const GameObject* object, Visit visit) {
    for (const GameObject* o = object; o; o = o->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            visit(*g);
            // The walk ends only after this object's other groups are visited, so their order does
            // not matter; a disabled group cannot stop it.
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop) return;
    }
}
} // namespace

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = Mathf::Clamp01(alpha);
}

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.Alpha(); });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.Interactable(); });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.BlocksRaycasts(); });
    return ok;
}

} // namespace platform
