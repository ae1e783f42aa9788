/*
 * Spends one table slot per unit of weight so that a draw is a single uniform lookup.
 */
#include "core/RandomPercent.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace korbel {

RandomPercent::RandomPercent(const std::vector<int>& weights) {
    // Weights {2, 0, 3} give the table 0, 0, 2, 2, 2, so index 2 comes up three times in five.
    for (int i = 0; i < static_cast<int>(weights.size()); ++i)
        if (weights[i] > 0) data.insert(data.end(), static_cast<size_t>(weights[i]), i);
}

int RandomPercent::RandomValue() const {
    if (data.empty()) {
        platform::Log::Error("UTILS: RandomPercent has no positive weight to pick from");
        return -1;
    }
    return data[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(data.size())))];
}

} // namespace korbel
