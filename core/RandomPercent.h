#pragma once
// korbel::RandomPercent: picks an index with a chance proportional to its integer weight, by
// drawing uniformly from a table where index i appears weights[i] times.

#include <vector>

namespace korbel {

class RandomPercent {
public:
    /// Builds the table: index i repeated weights[i] times; weights of 0 or less add nothing.
    explicit RandomPercent(const std::vector<int>& weights);

    /// An index drawn with chance weights[i] / (sum of positive weights); -1 (logged) when no
    /// weight is positive.
    int RandomValue() const;

    /// The expanded weight table.
    std::vector<int> data;
};

} // namespace korbel
