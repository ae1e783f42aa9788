/*
 * Builds the tables an animator plays, parameters and layers of states and transitions, and checks
 * them for broken links. States and transitions refer to each other and to parameters by name, and
 * the names are resolved to vector indices by linear search or through a hash id. The add methods
 * return references so that a caller can chain further settings; those chained edits bump a
 * counter shared by all transitions, while additions bump the controller's own revision. A source
 * state must exist before a transition leaves it, but destinations and condition parameters may be
 * added later, so Validate belongs after the whole controller is built.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <set>

namespace platform {

namespace {
AnimatorCondition Condition(AnimatorConditionMode mode, std::string parameter, float threshold) {
    return AnimatorCondition{mode, std::move(parameter), threshold};
}
} // namespace

// If and IfNot store a threshold of 0 because their tests need no number. Conditions pile up with
// each call, so If("A").Greater("B", 2) leaves two entries that must both hold.
AnimatorTransition& AnimatorTransition::If(std::string parameter) {
    // The counter is static, so an edit here changes the Revision of every controller, not just
    // the owner's. Writing to the fields directly bypasses it, which would leave a cached lookup
    // looking current.
    ++editCount_;
    conditions.push_back(Condition(AnimatorConditionMode::If, std::move(parameter), 0));
    return *this;
}
AnimatorTransition& AnimatorTransition::IfNot(std::string parameter) {
    ++editCount_;
    conditions.push_back(Condition(AnimatorConditionMode::IfNot, std::move(parameter), 0));
    return *this;
}
AnimatorTransition& AnimatorTransition::Greater(std::string parameter, float threshold) {
    ++editCount_;
    conditions.push_back(Condition(AnimatorConditionMode::Greater, std::move(parameter), threshold));
    return *this;
}
AnimatorTransition& AnimatorTransition::Less(std::string parameter, float threshold) {
    ++editCount_;
    conditions.push_back(Condition(AnimatorConditionMode::Less, std::move(parameter), threshold));
    return *this;
}
AnimatorTransition& AnimatorTransition::Equals(std::string parameter, int value) {
    ++editCount_;
    // Conditions share one float threshold, so the integer is converted; whole numbers up to
    // 16777216 in magnitude convert exactly.
    conditions.push_back(
        Condition(AnimatorConditionMode::Equals, std::move(parameter), static_cast<float>(value)));
    return *this;
}
AnimatorTransition& AnimatorTransition::NotEqual(std::string parameter, int value) {
    ++editCount_;
    conditions.push_back(
        Condition(AnimatorConditionMode::NotEqual, std::move(parameter), static_cast<float>(value)));
    return *this;
}
AnimatorTransition& AnimatorTransition::ExitTime(float normalizedTime) {
    ++editCount_;
    // The flag must be set along with the time, since exitTime already holds a default of 1 and
    // means nothing while the flag is false.
    hasExitTime = true;
    // Negative times become 0, so -0.5 is stored as 0. There is no upper limit: 2.5 means two and
    // a half passes of the source state.
    exitTime = std::max(0.f, normalizedTime);
    return *this;
}
AnimatorTransition& AnimatorTransition::Duration(float seconds) {
    ++editCount_;
    durationSeconds = std::max(0.f, seconds);
    return *this;
}
AnimatorTransition& AnimatorTransition::Offset(float normalizedTime) {
    ++editCount_;
    offset = std::max(0.f, normalizedTime);
    return *this;
}
AnimatorTransition& AnimatorTransition::ToSelf(bool allowed) {
    ++editCount_;
    canTransitionToSelf = allowed;
    return *this;
}

// The id may be negative, so its sign says nothing about whether a parameter exists. For "a" the
// hash is 0xE40C292C, which as an int is -468965076.
int AnimatorController::StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u; // FNV-1a offset basis and prime
    for (char c : name) {
        // The cast keeps a byte above 127 from being sign-extended where char is signed; otherwise
        // such names would hash differently from one platform to another.
        hash ^= static_cast<uint8_t>(c);
        // Unsigned overflow wraps modulo 2^32, which the hash relies on.
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

// Takes a parameter with its name, type and default filled in and assigns its id. Both names and
// ids stay unique; a rejected parameter leaves the tables and the revision as they were.
void AnimatorController::AddParameter(AnimatorParameter parameter) {
    if (parameterByName_.count(parameter.name)) {
        Log::Warning("ANIMATION: parameter '" + parameter.name + "' is already defined; keeping the first");
        return;
    }
    parameter.id = StringToHash(parameter.name);
    // Two different names can hash to the same id. Accepting the second would redirect the id map
    // to it and make the first unreachable by id.
    if (parameterById_.count(parameter.id)) {
        Log::Warning("ANIMATION: parameter '" + parameter.name + "' has the same id as '" +
                     parameters_[parameterById_[parameter.id]].name + "'; rename one");
        return;
    }
    // Taken before the push, so it is the position the new parameter will get. Parameters are not
    // removed or reordered here, which keeps the stored indices valid.
    int index = static_cast<int>(parameters_.size());
    ++revision_;
    parameterByName_[parameter.name] = index;
    parameterById_[parameter.id] = index;
    // Comes last because the move empties the name that the maps above use as a key.
    parameters_.push_back(std::move(parameter));
}

void AnimatorController::AddFloat(std::string name, float defaultValue) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = defaultValue;
    AddParameter(std::move(p));
}

void AnimatorController::AddInt(std::string name, int defaultValue) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Int;
    p.defaultInt = defaultValue;
    AddParameter(std::move(p));
}

void AnimatorController::AddBool(std::string name, bool defaultValue) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Bool;
    p.defaultBool = defaultValue;
    AddParameter(std::move(p));
}

void AnimatorController::AddTrigger(std::string name) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Trigger;
    AddParameter(std::move(p));
}

int AnimatorController::FindParameter(std::string_view name) const {
    // through the id, so a per-frame lookup allocates nothing; the name check rules out a clash
    int index = FindParameterById(StringToHash(name));
    return index >= 0 && parameters_[index].name == name ? index : -1;
}

int AnimatorController::FindParameterById(int id) const {
    auto it = parameterById_.find(id);
    return it == parameterById_.end() ? -1 : it->second;
}

// The weight is clamped, so 1.5 is stored as 1. Names are not checked for duplicates; FindLayer
// returns the first match.
int AnimatorController::AddLayer(std::string name, float defaultWeight, std::vector<std::string> mask) {
    AnimatorLayer layer;
    layer.name = std::move(name);
    layer.defaultWeight = Mathf::Clamp01(defaultWeight);
    layer.mask = std::move(mask);
    layers_.push_back(std::move(layer));
    ++revision_;
    return static_cast<int>(layers_.size()) - 1;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Turns a negative index into 0 and fills any gap with full-weight, unmasked layers. On an empty
// controller, index 2 creates "Base Layer", "Layer 1" and "Layer 2". Adding another layer may move
// the vector and invalidate the returned reference.
AnimatorLayer& AnimatorController::LayerAt(int layer) {
    layer = std::max(0, layer);
    while (static_cast<int>(layers_.size()) <= layer)
        AddLayer(layers_.empty() ? "Base Layer" : "Layer " + std::to_string(layers_.size()));
    return layers_[layer];
}

AnimatorState& AnimatorController::AddState(int layer, std::string name,
                                            std::shared_ptr<const AnimationClip> clip) {
    AnimatorState& state = AddEmptyState(layer, std::move(name));
    state.clip = std::move(clip);
    return state;
}

AnimatorState& AnimatorController::AddState(int layer, std::string name,
                                            std::shared_ptr<const BlendTree> tree) {
    AnimatorState& state = AddEmptyState(layer, std::move(name));
    state.blendTree = std::move(tree);
    return state;
}

// Both AddState overloads go through here and then attach their clip or tree. A duplicate name is
// still appended, but lookups by name, including transitions and the default state, reach only the
// earlier state.
AnimatorState& AnimatorController::AddEmptyState(int layer, std::string name) {
    AnimatorLayer& l = LayerAt(layer);
    if (FindState(layer, name) >= 0)
        Log::Warning("ANIMATION: layer " + l.name + " already has a state '" + name +
                     "'; the first one is the one found by name");
    l.states.push_back(AnimatorState{std::move(name), nullptr, nullptr, 1.f, {}});
    ++revision_;
    return l.states.back();
}

// The state must already be added, since only its index is stored. Unlike the add methods for
// states, this does not create a missing layer.
void AnimatorController::SetDefaultState(int layer, std::string_view state) {
    int index = FindState(layer, state);
    if (index < 0) {
        Log::Warning("ANIMATION: default state '" + std::string(state) + "' not found on layer " +
                     std::to_string(layer));
        return;
    }
    // A found state proves that the layer index is in range, so no separate check is needed.
    layers_[layer].defaultState = index;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const auto& states = layers_[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Only the source is resolved now; the destination stays a name, so states that lead to each other
// can be linked in any order once the source exists.
AnimatorTransition& AnimatorController::AddTransition(int layer, std::string_view from, std::string to,
                                                      float durationSeconds) {
    int source = FindState(layer, from);
    if (source < 0) {
        Log::Warning("ANIMATION: transition from missing state '" + std::string(from) + "' on layer " +
                     std::to_string(layer) + " is not added");
        // Cleared each time so that conditions chained onto one failed call do not carry over to
        // the next. The caller can keep chaining, but nothing it sets reaches a layer.
        scratch_ = AnimatorTransition{};
        return scratch_;
    }
    auto& list = layers_[layer].states[source].transitions;
    list.push_back(AnimatorTransition{});
    ++revision_;
    list.back().destination = std::move(to);
    list.back().durationSeconds = std::max(0.f, durationSeconds);
    return list.back();
}

// Needs no source state, so it can create the layer itself and be called before any state is
// added.
AnimatorTransition& AnimatorController::AddAnyStateTransition(int layer, std::string to,
                                                              float durationSeconds) {
    auto& list = LayerAt(layer).anyStateTransitions;
    list.push_back(AnimatorTransition{});
    ++revision_;
    list.back().destination = std::move(to);
    list.back().durationSeconds = std::max(0.f, durationSeconds);
    return list.back();
}

// Gathers tracks from state clips and from blend tree children, whatever the layer masks say. The
// set removes duplicates and gives the sorted order.
std::vector<std::string> AnimatorController::AnimatedBones() const {
    std::set<std::string> bones;
    auto addClip = [&](const AnimationClip* clip) {
        if (!clip) return;
        for (const BoneTrack& t : clip->Tracks())
            bones.insert(t.bone);
    };
    for (const AnimatorLayer& layer : layers_)
        for (const AnimatorState& state : layer.states) {
            addClip(state.clip.get());
            if (state.blendTree)
                for (const BlendTreeChild& child : state.blendTree->Children())
                    addClip(child.clip.get());
        }
    return {bones.begin(), bones.end()};
}

// Keeps going after a problem so that one run logs them all. A controller without layers passes.
bool AnimatorController::Validate() const {
    bool ok = true;
    auto problem = [&](const std::string& text) {
        Log::Warning("ANIMATION: " + text);
        ok = false;
    };
    auto checkTransition = [&](int layer, const std::string& from, const AnimatorTransition& t) {
        const std::string where =
            "transition " + from + " -> " + t.destination + " on layer " + layers_[layer].name;
        // Destinations are searched on the transition's own layer only, so a state of the same
        // name on another layer does not count.
        if (FindState(layer, t.destination) < 0) problem(where + " leads to a missing state");
        if (t.conditions.empty() && !t.hasExitTime) problem(where + " has no condition and no exit time");
        for (const AnimatorCondition& c : t.conditions) {
            int index = FindParameter(c.parameter);
            if (index < 0) {
                problem(where + " tests missing parameter '" + c.parameter + "'");
                // Without this, the missing index of -1 would be used to read the parameter list
                // below.
                continue;
            }
            AnimatorParameterType type = parameters_[index].type;
            bool boolean = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
            // Starts false, so a mode not listed in the switch is reported. As an example, Greater
            // on a bool finds boolean true and fails, while on an int it passes.
            bool fits = false;
            switch (c.mode) {
            case AnimatorConditionMode::If:
                fits = boolean;
                break;
            case AnimatorConditionMode::IfNot:
                // Triggers are left out here although If accepts them: a trigger can be tested for
                // being set, not for being clear.
                fits = type == AnimatorParameterType::Bool;
                break;
            case AnimatorConditionMode::Greater:
            case AnimatorConditionMode::Less:
                fits = !boolean;
                break;
            case AnimatorConditionMode::Equals:
            case AnimatorConditionMode::NotEqual:
                // Floats are refused for exact comparison; they can be tested with Greater and
                // Less only.
                fits = type == AnimatorParameterType::Int;
                break;
            }
            if (!fits) problem(where + " tests '" + c.parameter + "' in a way its type does not allow");
        }
    };
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
        const AnimatorLayer& layer = layers_[l];
        if (layer.states.empty()) problem("layer " + layer.name + " has no states");
        for (const AnimatorState& state : layer.states) {
            for (const AnimatorTransition& t : state.transitions)
                checkTransition(l, state.name, t);
            if (state.blendTree) {
                for (const std::string* p :
                     {&state.blendTree->ParameterX(), &state.blendTree->ParameterY()}) {
                    // An empty name means the tree names no parameter for that axis, so there is
                    // nothing to look up.
                    if (p->empty()) continue;
                    int index = FindParameter(*p);
                    if (index < 0 || parameters_[index].type != AnimatorParameterType::Float)
                        problem("blend tree of state " + state.name + " needs float parameter '" + *p + "'");
                }
            }
        }
        // "Any State" is only a label for the log; these transitions have no source state to name.
        for (const AnimatorTransition& t : layer.anyStateTransitions)
            checkTransition(l, "Any State", t);
    }
    return ok;
}

} // namespace platform
