/*
 * Looks up contacts by index; the blank fallback is static so the returned reference outlives the
 * call.
 */
#include "platform/physics/Collision.h"

namespace platform {

const ContactPoint& Collision::GetContact(int index) const {
    static const ContactPoint NONE;
    if (contacts.empty()) return NONE;
    if (index < 0 || index >= ContactCount()) return contacts.front();
    return contacts[static_cast<size_t>(index)];
}

} // namespace platform
