#pragma once
// InputBinding: one source of an action's value. Either a single control path ("<Gamepad>/leftStick")
// or a 2D composite of four directions whose parts are keys or buttons ("WASD"). A binding can
// carry a radial dead zone (for sticks) and normalise its result.

#include "platform/engine/Math.h"
#include "platform/input/ControlPath.h"
#include "platform/input/InputState.h"

#include <string>
#include <vector>

namespace platform {

/// A radial dead zone: stick deflections below `min` read zero, those above `max` read full
/// length, and the band between is stretched to 0..1 along the same direction.
struct RadialDeadZone {
    /// Deflection below which the stick reads zero (worn sticks rest around 0.1).
    float min = 0.125f;
    /// Deflection above which the stick reads full length (sticks rarely reach the rim exactly).
    float max = 0.925f;
    /// Applies the dead zone to a stick value.
    Vector2 Apply(const Vector2& value) const;
};

class InputBinding {
public:
    /// How a composite turns its pressed parts into a vector.
    enum class CompositeMode : uint8_t {
        /// Diagonals have length 1 (W+D reads (0.707, 0.707)).
        DigitalNormalized,
        /// Each axis on its own (W+D reads (1, 1)).
        Digital
    };

    /// A binding to one control path (logs a warning for an unknown path, which then reads zero).
    static InputBinding Control(std::string_view path);
    /// A 2D composite: each part lists the paths that press it (any one is enough); opposite
    /// parts held together cancel on that axis.
    static InputBinding Composite2D(std::vector<std::string> up, std::vector<std::string> down,
                                    std::vector<std::string> left, std::vector<std::string> right,
                                    CompositeMode mode = CompositeMode::DigitalNormalized);

    /// Adds a radial dead zone to this binding's value (for stick paths).
    InputBinding& WithDeadZone(RadialDeadZone deadZone);
    /// Makes the binding's non-zero values length 1.
    InputBinding& WithNormalize();

    /// True for a composite binding.
    bool IsComposite() const { return composite_; }
    /// The control path of a single binding (invalid for a composite).
    const ControlPath& Path() const { return path_; }
    /// Every control path the binding reads, parts of composites included.
    std::vector<const ControlPath*> Paths() const;
    /// True when the binding reads this path (compared in canonical form).
    bool Reads(std::string_view path) const;

    /// The binding's value in the given state, after its dead zone and normalisation.
    Vector2 Evaluate(const InputState& state) const;

private:
    static std::vector<ControlPath> ParseAll(const std::vector<std::string>& paths);
    static bool AnyPressed(const std::vector<ControlPath>& paths, const InputState& state);

    bool composite_ = false;
    ControlPath path_;
    std::vector<ControlPath> up_, down_, left_, right_;
    CompositeMode mode_ = CompositeMode::DigitalNormalized;
    bool hasDeadZone_ = false;
    RadialDeadZone deadZone_;
    bool normalize_ = false;
};

} // namespace platform
