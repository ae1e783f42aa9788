/*
 * Turns one or two parameter values into a list of weights, one per child clip. The AddChild
 * overloads fill the child list, and Weights clears the output and then picks the 1D or 2D method
 * by the tree's type. A weight sits at the same index as its child in Children(). The 1D method
 * reads thresholds and relies on their sorted order, while the 2D method reads positions and works
 * in any order.
 */
#include "platform/animation/BlendTree.h"

#include <algorithm>

namespace platform {

BlendTree::BlendTree(BlendTreeType type, std::string parameterX, std::string parameterY)
    : type_(type), parameterX_(std::move(parameterX)), parameterY_(std::move(parameterY)) {}

BlendTree& BlendTree::AddChild(std::shared_ptr<const AnimationClip> clip, float threshold) {
    BlendTreeChild child;
    child.clip = std::move(clip);
    child.threshold = threshold;
    child.position = {threshold, 0};
    // upper_bound places a child after those with an equal threshold, so duplicates keep the order
    // in which they were added.
    auto it = std::upper_bound(children_.begin(), children_.end(), threshold,
                               [](float t, const BlendTreeChild& c) { return t < c.threshold; });
    children_.insert(it, std::move(child));
    return *this;
}

BlendTree& BlendTree::AddChild(std::shared_ptr<const AnimationClip> clip, const Vector2& position) {
    BlendTreeChild child;
    child.clip = std::move(clip);
    child.threshold = position.x;
    child.position = position;
    children_.push_back(std::move(child));
    return *this;
}

std::vector<float> BlendTree::Weights(float x, float y) const {
    std::vector<float> out;
    Weights(x, y, out);
    return out;
}

void BlendTree::Weights(float x, float y, std::vector<float>& out) const {
    // Zeroing first lets the two methods below write just the entries that matter; the empty check
    // keeps front() and back() from being called on an empty vector.
    out.assign(children_.size(), 0.f);
    if (children_.empty()) return;
    if (type_ == BlendTreeType::Simple1D)
        Weights1D(x, out);
    else
        Weights2D({x, y}, out);
}

void BlendTree::Weights1D(float x, std::vector<float>& out) const {
    const size_t n = children_.size();
    // With a single child, one of these two end tests takes any ordinary value, so the loop always
    // has a pair to look at.
    if (x <= children_.front().threshold) {
        out.front() = 1;
        return;
    }
    if (x >= children_.back().threshold) {
        out.back() = 1;
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        float a = children_[i].threshold, b = children_[i + 1].threshold;
        if (x >= a && x <= b) {
            // With thresholds -3 and 3, x = 1.5 gives t = 4.5 / 6 = 0.75, so the weights are 0.25
            // and 0.75. The b > a test avoids dividing by zero for equal thresholds.
            float t = b > a ? (x - a) / (b - a) : 0.f;
            out[i] = 1 - t;
            out[i + 1] = t;
            return;
        }
    }
}

void BlendTree::Weights2D(const Vector2& p, std::vector<float>& out) const {
    // gradient band interpolation: each child's influence is the smallest, over every other
    // child j, of 1 - projection of (p - pi) on (pj - pi), clamped at 0; then normalised
    const size_t n = children_.size();
    float total = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 pi = children_[i].position;
        const Vector2 toPoint = p - pi;
        float weight = 1;
        for (size_t j = 0; j < n && weight > 0; ++j) {
            if (j == i) continue;
            const Vector2 edge = children_[j].position - pi;
            float lengthSq = glm::dot(edge, edge);
            if (lengthSq < Mathf::Epsilon) continue; // two children at one point share it
            // With children at (0, 0) and (0, 0.75) and p at (0, 0.25), the first gets 1 - 1/3 =
            // 2/3 and the second 1 - 2/3 = 1/3.
            weight = std::min(weight, 1 - glm::dot(toPoint, edge) / lengthSq);
        }
        out[i] = std::max(0.f, weight);
        total += out[i];
    }
    if (total > 0) {
        for (float& w : out)
            w /= total;
        return;
    }
    // numerically outside every band: give it all to the nearest child
    size_t nearest = 0;
    float best = 1e30f;
    for (size_t i = 0; i < n; ++i) {
        Vector2 d = p - children_[i].position;
        float dist = glm::dot(d, d);
        if (dist < best) {
            best = dist;
            nearest = i;
        }
    }
    out[nearest] = 1;
}

} // namespace platform
