#include "fighters/TriggerHelper.h"

using namespace platform;

namespace {

// Every component of the target but the helper itself (a helper aimed at its own object must
// not call itself again).
template <class Send>
void Forward(const TriggerHelper& helper, GameObject* target, Send send) {
    if (!target) return;
    std::vector<Component*> receivers;
    for (const auto& c : target->Components())
        if (c.get() != &helper) receivers.push_back(c.get());
    Handle<GameObject> alive(target);
    for (Component* c : receivers) {
        if (!alive) return;
        send(*c);
    }
}

} // namespace

void TriggerHelper::OnTriggerEnter(Collider& other) {
    Forward(*this, target.Get(), [&other](Component& c) { c.OnTriggerEnter(other); });
}

void TriggerHelper::OnTriggerStay(Collider& other) {
    Forward(*this, target.Get(), [&other](Component& c) { c.OnTriggerStay(other); });
}

void TriggerHelper::OnTriggerExit(Collider& other) {
    Forward(*this, target.Get(), [&other](Component& c) { c.OnTriggerExit(other); });
}
