#include "fighters/TriggerHelper.h"

#include <array>

using namespace platform;

namespace {

// Every component of the target but the helper itself (a helper aimed at its own object must
// not call itself again). The receivers are listed before the first call, as a call may add or
// remove components; a fighter's root has a handful, so the list usually lives on the stack
// (a sensor touching the floor forwards a notification every physics step).
template <class Send>
void Forward(const TriggerHelper& helper, GameObject* target, Send send) {
    if (!target) return;
    constexpr size_t INLINE = 16;
    std::array<Component*, INLINE> inlineList;
    std::vector<Component*> heapList;
    size_t count = 0;
    for (const auto& c : target->Components()) {
        if (c.get() == &helper) continue;
        if (count < INLINE) {
            inlineList[count] = c.get();
        } else {
            if (heapList.empty()) heapList.assign(inlineList.begin(), inlineList.end());
            heapList.push_back(c.get());
        }
        ++count;
    }
    Component* const* receivers = heapList.empty() ? inlineList.data() : heapList.data();
    Handle<GameObject> alive(target);
    for (size_t i = 0; i < count; ++i) {
        if (!alive) return;
        send(*receivers[i]);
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
