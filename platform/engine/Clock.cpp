/*
 * Returns the steady clock as fractional seconds, unaffected by wall-clock changes.
 */
#include "platform/engine/Clock.h"

#include <chrono>

namespace platform {

double SystemClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace platform
