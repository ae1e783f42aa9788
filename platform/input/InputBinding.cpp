/*
 * Computes the vector that one binding contributes to an action. Paths are parsed once when the
 * binding is built; Evaluate then reads them from the input state, either directly or as four
 * directions combined into two axes. The dead zone is applied to that result first and the
 * optional normalisation last.
 */
#include "platform/input/InputBinding.h"

namespace platform {

namespace {

// A part of a composite counts as held from half its travel (keys read 0 or 1; triggers vary).
constexpr float PART_PRESS_POINT = 0.5f;

} // namespace

Vector2 RadialDeadZone::Apply(const Vector2& value) const {
    float magnitude = glm::length(value);
    // The second test matters when min is 0: a centred stick would otherwise be divided by its
    // zero length below.
    if (magnitude < min || magnitude <= 0.f) return Vector2(0.f);
    float span = max - min;
    // With the defaults, (0.525, 0) gives (0.525 - 0.125) / 0.8 = 0.5 and so (0.5, 0). A corner at
    // (1, 1) is clamped to length 1. If max is not above min, there is no band and the result
    // jumps straight to full length.
    float scaled = span > 0.f ? Mathf::Clamp01((magnitude - min) / span) : 1.f;
    return value / magnitude * scaled;
}

InputBinding InputBinding::Control(std::string_view path) {
    InputBinding binding;
    binding.path_ = ControlPath::Parse(path);
    return binding;
}

InputBinding InputBinding::Composite2D(std::vector<std::string> up, std::vector<std::string> down,
                                       std::vector<std::string> left, std::vector<std::string> right,
                                       CompositeMode mode) {
    InputBinding binding;
    binding.composite_ = true;
    binding.up_ = ParseAll(up);
    binding.down_ = ParseAll(down);
    binding.left_ = ParseAll(left);
    binding.right_ = ParseAll(right);
    binding.mode_ = mode;
    return binding;
}

InputBinding& InputBinding::WithDeadZone(RadialDeadZone deadZone) {
    hasDeadZone_ = true;
    deadZone_ = deadZone;
    return *this;
}

InputBinding& InputBinding::WithNormalize() {
    normalize_ = true;
    return *this;
}

// The pointers lead into this binding, so use them before it is changed, moved or destroyed.
std::vector<const ControlPath*> InputBinding::Paths() const {
    std::vector<const ControlPath*> out;
    if (!composite_) {
        out.push_back(&path_);
        return out;
    }
    for (const auto* part : {&up_, &down_, &left_, &right_})
        for (const ControlPath& path : *part) out.push_back(&path);
    return out;
}

bool InputBinding::Reads(std::string_view path) const {
    ControlPath parsed = ControlPath::TryParse(path);
    if (!parsed.IsValid()) return false;
    for (const ControlPath* own : Paths())
        if (own->IsValid() && own->CanonicalText() == parsed.CanonicalText()) return true;
    return false;
}

Vector2 InputBinding::Evaluate(const InputState& state) const {
    Vector2 value(0.f);
    if (composite_) {
        // each axis is the difference of its two parts, so opposite keys cancel
        value.x = (AnyPressed(right_, state) ? 1.f : 0.f) - (AnyPressed(left_, state) ? 1.f : 0.f);
        value.y = (AnyPressed(up_, state) ? 1.f : 0.f) - (AnyPressed(down_, state) ? 1.f : 0.f);
        if (mode_ == CompositeMode::DigitalNormalized) value = Vec::Normalized(value);
    } else {
        value = state.Read(path_);
    }
    if (hasDeadZone_) value = deadZone_.Apply(value);
    if (normalize_) value = Vec::Normalized(value);
    return value;
}

std::vector<ControlPath> InputBinding::ParseAll(const std::vector<std::string>& paths) {
    std::vector<ControlPath> out;
    out.reserve(paths.size());
    for (const std::string& text : paths) out.push_back(ControlPath::Parse(text));
    return out;
}

bool InputBinding::AnyPressed(const std::vector<ControlPath>& paths, const InputState& state) {
    for (const ControlPath& path : paths)
        if (glm::length(state.Read(path)) >= PART_PRESS_POINT) return true;
    return false;
}

} // namespace platform
