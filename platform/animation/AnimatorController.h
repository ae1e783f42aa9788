#pragma once
// AnimatorController: the data an Animator plays. Parameters (floats, ints, bools, triggers)
// drive layers; each layer is a state machine whose states play a clip, a blend tree or
// nothing, and whose transitions fire on parameter conditions and exit times, blending from
// one state to the next over a duration in seconds. Layer 0 is the base layer and always
// counts fully; later layers override the layers below them by their weight, on the bones of
// their mask only. The controller is shared, read-only data: many animators may play one.
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddTrigger("Punch1");
//   int attack = c->AddLayer("Attack", 1.f, {"Chest", "RightUpperArm", "RightLowerArm"});
//   c->AddEmptyState(attack, "Empty");
//   c->AddState(attack, "Punch1", jabClip);
//   c->AddAnyStateTransition(attack, "Punch1", 0.05f).If("Punch1");
//   c->AddTransition(attack, "Punch1", "Empty", 0.1f).ExitTime(0.9f);

#include "platform/animation/AnimationClip.h"
#include "platform/animation/BlendTree.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

/// Kind of an animator parameter.
enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// A named parameter and the value it starts with.
struct AnimatorParameter {
    std::string name; ///< the name game code uses
    int id = 0;       ///< AnimatorController::StringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;   ///< starting value of a float
    int defaultInt = 0;       ///< starting value of an int
    bool defaultBool = false; ///< starting value of a bool (triggers start clear)
};

/// Test a transition condition makes on its parameter.
enum class AnimatorConditionMode {
    If,       ///< bool true, or trigger set (the trigger is consumed when the transition fires)
    IfNot,    ///< bool false
    Greater,  ///< float or int above the threshold
    Less,     ///< float or int below the threshold
    Equals,   ///< int equal to the threshold
    NotEqual, ///< int not equal to the threshold
};

/// One condition of a transition.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If; ///< the test made
    std::string parameter;                                  ///< name of the parameter tested
    float threshold = 0;                                    ///< value compared with (ints as whole numbers)
};

/// A way from a state (or from any state) to a destination state. It fires when every
/// condition holds and, with an exit time, once the source state's normalised time passes the
/// exit time. A transition with neither conditions nor an exit time never fires.
struct AnimatorTransition {
    std::string destination;                   ///< name of the state it leads to
    std::vector<AnimatorCondition> conditions; ///< all must hold
    bool hasExitTime = false;                  ///< whether exitTime applies
    float exitTime = 1;                        ///< normalised time of the source state (1 = end of one pass)
    float durationSeconds = 0.1f;              ///< cross-fade time; 0 switches at once
    float offset = 0;                          ///< normalised time the destination starts at
    bool canTransitionToSelf = false;          ///< any-state only: may restart the state it is in

    /// Adds a condition: bool true or trigger set.
    AnimatorTransition& If(std::string parameter);
    /// Adds a condition: bool false.
    AnimatorTransition& IfNot(std::string parameter);
    /// Adds a condition: float or int above a threshold.
    AnimatorTransition& Greater(std::string parameter, float threshold);
    /// Adds a condition: float or int below a threshold.
    AnimatorTransition& Less(std::string parameter, float threshold);
    /// Adds a condition: int equal to a value.
    AnimatorTransition& Equals(std::string parameter, int value);
    /// Adds a condition: int different from a value.
    AnimatorTransition& NotEqual(std::string parameter, int value);
    /// Requires the source state to pass a normalised time first.
    AnimatorTransition& ExitTime(float normalizedTime);
    /// Sets the cross-fade time in seconds.
    AnimatorTransition& Duration(float seconds);
    /// Sets the normalised time the destination starts at.
    AnimatorTransition& Offset(float normalizedTime);
    /// Lets an any-state transition restart the state the layer is already in.
    AnimatorTransition& ToSelf(bool allowed = true);

    /// Counts the edits made through the methods above, on every transition (part of each
    /// controller's Revision, since a transition is edited through a reference its controller
    /// does not see).
    static uint64_t EditCount() { return editCount_; }

private:
    inline static uint64_t editCount_ = 0;
};

/// A state of a layer: a clip, a blend tree, or nothing (an empty state leaves the bones to the
/// layers below).
struct AnimatorState {
    std::string name;                            ///< unique within its layer
    std::shared_ptr<const AnimationClip> clip;   ///< the clip played, or null
    std::shared_ptr<const BlendTree> blendTree;  ///< the blend tree played when there is no clip
    float speed = 1;                             ///< playback speed multiplier
    std::vector<AnimatorTransition> transitions; ///< tried in order, the first that holds fires
};

/// One layer: its weight, bone mask and state machine.
struct AnimatorLayer {
    std::string name;                  ///< shown in logs, found by FindLayer
    float defaultWeight = 1;           ///< weight the layer starts with (the base layer always 1)
    std::vector<std::string> mask;     ///< bones this layer may move; empty = every bone
    std::vector<AnimatorState> states; ///< the layer's state machine
    int defaultState = 0;              ///< the first state added unless changed
    std::vector<AnimatorTransition> anyStateTransitions; ///< tried before the current state's own
};

class AnimatorController {
public:
    /// The id of a parameter name (32-bit FNV-1a), resolved once so per-frame calls skip the
    /// name lookup.
    static int StringToHash(std::string_view name);

    /// Adds a float parameter; a name already used is logged and keeps its first definition.
    void AddFloat(std::string name, float defaultValue = 0);
    /// Adds an int parameter.
    void AddInt(std::string name, int defaultValue = 0);
    /// Adds a bool parameter.
    void AddBool(std::string name, bool defaultValue = false);
    /// Adds a trigger: a bool that stays set until a transition uses it or it is reset.
    void AddTrigger(std::string name);
    /// Every parameter, in the order added.
    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
    /// Index of a parameter by name, or -1.
    int FindParameter(std::string_view name) const;
    /// Index of a parameter by hash id (StringToHash), or -1.
    int FindParameterById(int id) const;

    /// Adds a layer and returns its index; the first layer added is the base layer.
    int AddLayer(std::string name, float defaultWeight = 1, std::vector<std::string> mask = {});
    /// Every layer; index 0 is the base layer.
    const std::vector<AnimatorLayer>& Layers() const { return layers_; }
    /// Index of a layer by name, or -1.
    int FindLayer(std::string_view name) const;

    /// Adds a state playing a clip to a layer (a missing layer is made up to that index).
    /// The reference is valid until the next state is added to the layer.
    AnimatorState& AddState(int layer, std::string name, std::shared_ptr<const AnimationClip> clip);
    /// Adds a state playing a blend tree.
    AnimatorState& AddState(int layer, std::string name, std::shared_ptr<const BlendTree> tree);
    /// Adds a state that plays nothing.
    AnimatorState& AddEmptyState(int layer, std::string name);
    /// Makes a state the one the layer starts in; logged and ignored when missing.
    void SetDefaultState(int layer, std::string_view state);
    /// Index of a state in a layer, or -1.
    int FindState(int layer, std::string_view name) const;

    /// Adds a transition between two states of a layer. The reference is valid until the next
    /// state or transition is added to the layer. A missing source state is logged, and the
    /// returned transition is a scratch one that is not stored.
    AnimatorTransition& AddTransition(int layer, std::string_view from, std::string to,
                                      float durationSeconds);
    /// Adds a transition that may fire from whatever state the layer is in.
    AnimatorTransition& AddAnyStateTransition(int layer, std::string to, float durationSeconds);

    /// Every bone name that a clip of this controller animates, sorted.
    std::vector<std::string> AnimatedBones() const;
    /// Checks destinations, condition parameters and their types; logs each problem as a
    /// warning and returns false when there was one.
    bool Validate() const;
    /// Counts the parameters, layers, states and transitions added so far and the edits of
    /// transitions: what an animator looked up by name holds while this stays the same.
    uint64_t Revision() const { return revision_ + AnimatorTransition::EditCount(); }

private:
    void AddParameter(AnimatorParameter parameter);
    AnimatorLayer& LayerAt(int layer);

    std::vector<AnimatorParameter> parameters_;
    std::unordered_map<std::string, int> parameterByName_;
    std::unordered_map<int, int> parameterById_;
    std::vector<AnimatorLayer> layers_;
    AnimatorTransition scratch_;
    uint64_t revision_ = 0;
};

} // namespace platform
