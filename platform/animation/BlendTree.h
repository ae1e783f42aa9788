#pragma once
// BlendTree: a motion that mixes several clips by the value of one or two float parameters.
// A 1D tree places its clips at thresholds along one parameter and mixes the two either side
// of the value; a 2D tree places them at points over two parameters and weights them by
// gradient band interpolation (freeform cartesian), after Rune Skovbo Johansen, "Automated
// Semi-Procedural Animation for Character Locomotion" (2009), section 6.3.

#include "platform/animation/AnimationClip.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

/// How a blend tree places its clips.
enum class BlendTreeType {
    Simple1D,            ///< clips at thresholds of parameterX
    FreeformCartesian2D, ///< clips at points of (parameterX, parameterY)
};

/// One clip of a blend tree and where it sits.
struct BlendTreeChild {
    std::shared_ptr<const AnimationClip> clip; ///< the clip mixed in
    float threshold = 0;                       ///< place on a 1D tree
    Vector2 position{0, 0};                    ///< place on a 2D tree
};

class BlendTree {
public:
    /// Makes an empty tree of a type over one (or two) float parameters.
    explicit BlendTree(BlendTreeType type = BlendTreeType::Simple1D, std::string parameterX = "",
                       std::string parameterY = "");

    BlendTreeType Type() const { return type_; }
    const std::string& ParameterX() const { return parameterX_; }
    const std::string& ParameterY() const { return parameterY_; }

    /// Adds a clip at a threshold of a 1D tree; children are kept sorted by threshold.
    BlendTree& AddChild(std::shared_ptr<const AnimationClip> clip, float threshold);
    /// Adds a clip at a point of a 2D tree.
    BlendTree& AddChild(std::shared_ptr<const AnimationClip> clip, const Vector2& position);
    /// Every child; a 1D tree keeps them sorted by threshold.
    const std::vector<BlendTreeChild>& Children() const { return children_; }

    /// Weight of every child (summing to 1, or all 0 for an empty tree) at parameter values x
    /// and y (y is ignored by 1D trees). 1D values beyond the ends give the end clip.
    std::vector<float> Weights(float x, float y = 0) const;
    /// Weights into an existing vector (resized to the child count).
    void Weights(float x, float y, std::vector<float>& out) const;

private:
    void Weights1D(float x, std::vector<float>& out) const;
    void Weights2D(const Vector2& p, std::vector<float>& out) const;

    BlendTreeType type_;
    std::string parameterX_;
    std::string parameterY_;
    std::vector<BlendTreeChild> children_;
};

} // namespace platform
