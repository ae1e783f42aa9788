#pragma once
// Animator: plays an AnimatorController on the skeleton under its object. It binds the bones
// the controller's clips name (a path such as "Hips/Spine", else the first descendant of that
// name), remembers their rest pose, and every LateUpdate advances its layers by
// Time::DeltaTime() × Speed(), runs their transitions and writes the blended local rotations
// (and positions, where clips key them) of the bones. LateUpdate is used so that parameters
// set by game components in Update take effect in the same frame, and the pose is in place
// for the next physics step (the ragdoll's muscles follow it there).
//
// Blending: the bones start from their rest pose; each layer's states (two during a
// cross-fade, several clips in a blend tree) are mixed by weight, and the mix replaces what
// the layers below produced by the layer's weight, on the bones of the layer's mask, and only
// as far as the layer's clips key those bones (an empty state moves nothing).
//
// Clip events of each layer's current state (for a blend tree, its heaviest clip) are
// delivered after the pose is written, once for every crossing: a looping clip fires again on
// every pass, and a long frame fires every crossing it covers, in time order. They go to the
// listeners added with AddEventListener, then to the components on this object that implement
// AnimationEventReceiver. A state left by a cross-fade fires no more events.

#include "platform/animation/AnimatorController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class Animator final : public Component {
    PLATFORM_COMPONENT(Animator)

    /// A function called with the name of each clip event.
    using EventListener = std::function<void(const std::string& name)>;

    /// Makes an animator without a controller (it does nothing until one is set).
    Animator() = default;
    /// Makes an animator that plays a controller.
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    /// The controller played, or null.
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }
    /// Plays another controller from its default states and parameter values (null stops);
    /// logs the controller's problems as warnings.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    /// Whether LateUpdate advances by unscaled time (menus and previews that play while the
    /// game is slowed or paused); false by default.
    bool UnscaledTime() const { return unscaledTime_; }
    /// Chooses unscaled (true) or game time (false) for LateUpdate.
    void SetUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }
    /// Playback speed multiplier on top of the time scale (negative values become 0, logged).
    float Speed() const { return speed_; }
    /// Sets the playback speed multiplier.
    void SetSpeed(float speed);

    // Parameters. A name or id the controller lacks, or a call of the wrong type, is logged
    // once per name and ignored; getters then return 0 / false.
    /// The id of a parameter name, for the id overloads.
    static int StringToHash(std::string_view name) { return AnimatorController::StringToHash(name); }
    /// Sets a float at once.
    void SetFloat(std::string_view name, float value);
    /// Sets a float at once, by id.
    void SetFloat(int id, float value);
    /// Moves a float toward value, smoothed over dampTime seconds (critically damped), by one
    /// step of deltaTime seconds; a dampTime of 0 sets it at once.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    /// Damped SetFloat by id.
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    /// The value of a float.
    float GetFloat(std::string_view name) const;
    /// The value of a float, by id.
    float GetFloat(int id) const;
    /// Sets a bool.
    void SetBool(std::string_view name, bool value);
    /// Sets a bool, by id.
    void SetBool(int id, bool value);
    /// The value of a bool.
    bool GetBool(std::string_view name) const;
    /// The value of a bool, by id.
    bool GetBool(int id) const;
    /// Sets an int.
    void SetInteger(std::string_view name, int value);
    /// Sets an int, by id.
    void SetInteger(int id, int value);
    /// The value of an int.
    int GetInteger(std::string_view name) const;
    /// The value of an int, by id.
    int GetInteger(int id) const;
    /// Sets a trigger; it stays set until a transition uses it or ResetTrigger clears it.
    void SetTrigger(std::string_view name);
    /// Sets a trigger, by id.
    void SetTrigger(int id);
    /// Clears a trigger that no transition has used yet.
    void ResetTrigger(std::string_view name);
    /// Clears a trigger, by id.
    void ResetTrigger(int id);
    /// Whether a trigger is set and not yet used.
    bool GetTrigger(std::string_view name) const;
    /// Whether the controller has a parameter of this name.
    bool HasParameter(std::string_view name) const;

    // Layers and states.
    /// Number of layers of the controller.
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    /// Index of a layer by name, or -1.
    int LayerIndex(std::string_view name) const;
    /// Current weight of a layer (0 for a missing one; the base layer always 1).
    float LayerWeight(int layer) const;
    /// Sets a layer's weight (clamped to 0..1); the base layer stays 1 and a missing layer is
    /// logged.
    void SetLayerWeight(int layer, float weight);
    /// Switches a layer to a state at once from a normalised time (0 = its start), cancelling
    /// any cross-fade; layer -1 picks the first layer with such a state. False, logged, when the
    /// state is not found.
    bool Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    /// Cross-fades a layer into a state over durationSeconds (0 acts as Play).
    bool CrossFade(std::string_view state, float durationSeconds, int layer = -1, float normalizedTime = 0);
    /// Takes the bones' current local pose (as another system left it, such as a ragdoll's
    /// limp body copied onto the skeleton) and fades from it to the animated pose over
    /// durationSeconds, while a layer plays a state from its start. False, logged, for a
    /// missing state.
    bool CrossFadeFromCurrentPose(std::string_view state, float durationSeconds, int layer = 0);
    /// Whether a layer's current state (the destination during a cross-fade) has this name.
    bool IsInState(std::string_view state, int layer = 0) const;
    /// Whether a layer is cross-fading between two states.
    bool IsInTransition(int layer = 0) const;
    /// Name of a layer's current state ("" without one).
    std::string CurrentStateName(int layer = 0) const;
    /// Normalised time of a layer's current state: passes done plus the part of this pass (a
    /// looping state drops whole passes after 1024 of them).
    float NormalizedTime(int layer = 0) const;

    // Events.
    /// Adds a listener for clip events; returns an id for RemoveEventListener. Listeners are
    /// not copied with the object.
    int AddEventListener(EventListener listener);
    /// Removes a listener (unknown ids are ignored; safe from inside a listener).
    void RemoveEventListener(int id);

    // Skeleton and evaluation.
    /// Binds the bones again (after the skeleton changed) and takes their current pose as rest;
    /// otherwise binding happens on the first evaluation (a copy keeps its original's rest pose).
    void Rebind();
    /// The bound transform of a bone, or null.
    Transform* FindBone(std::string_view bone);
    /// Advances by deltaTime seconds of animation time (before Speed) and writes the pose;
    /// LateUpdate calls it with Time::DeltaTime(). A step of 0 writes the pose and changes nothing.
    void Evaluate(float deltaTime);

    /// Evaluates by this frame's game time (or unscaled time), see Evaluate.
    void LateUpdate() override;

private:
    struct ParameterValue {
        float floatValue = 0;
        int intValue = 0;
        bool boolValue = false;
        float dampVelocity = 0;
        uint64_t changes = 0; // how often the value changed, for the transitions that test it
    };
    struct Playback {
        int state = -1;
        float normalizedTime = 0;
        float previousNormalizedTime = 0;
    };
    struct LayerRuntime {
        Playback current;
        Playback previous; // the state faded out of, while transitioning
        bool transitioning = false;
        float transitionElapsed = 0;
        float transitionDuration = 0;
        float weight = 1;
        bool started = false;
        // the transitions that could leave the current state found none to fire, and test
        // only parameters (no exit time), whose changes summed to settledStamp
        bool settled = false;
        int settledState = -1;
        uint64_t settledRevision = 0;
        uint64_t settledStamp = 0;
    };
    struct BoneSlot {
        std::string name;
        Handle<Transform> transform;
        Quaternion restRotation{1, 0, 0, 0};
        Vector3 restPosition{0};
        bool writesPosition = false;
    };
    struct BoneTarget {
        Transform* transform = nullptr;
        bool writesPosition = false;
    };
    // A copy binds to its own skeleton: bone links are not copied, only the rest pose, so a
    // copy of a live, posed body keeps the true rest pose rather than the pose of the moment.
    struct RestPose {
        Quaternion rotation{1, 0, 0, 0};
        Vector3 position{0};
    };
    // The track of a clip that moves a bone slot, and the key times it reads.
    struct SlotTrack {
        int track = -1;            // index among the clip's tracks (-1: the clip does not key the bone)
        int rotationTimeline = -1; // timeline of its rotation keys (-1: it has none)
        int positionTimeline = -1; // timeline of its position keys (-1: it has none)
    };
    // Key times that tracks of one clip share, and where the clip time of the moment falls among
    // them (found once for all those tracks, from the key found last time).
    struct Timeline {
        int track = 0;         // a track keyed at these times
        bool rotations = true; // through its rotation keys, else its position keys
        int keyHint = 0;
        KeyCursor cursor;
    };
    // How one clip's tracks land on the bones, grouped by their key times as the clip's keys
    // stood at keyRevision.
    struct ClipTracks {
        const AnimationClip* clip = nullptr;
        uint64_t keyRevision = 0;
        bool grouped = false;
        std::vector<SlotTrack> slots; // per bone slot
        std::vector<Timeline> timelines;
    };
    // A clip playing into the layer being blended: its weight, and where the cursors of its
    // timelines start in cursors_.
    struct ClipPlay {
        const ClipTracks* tracks = nullptr;
        float weight = 0;
        size_t firstCursor = 0;
    };
    // A condition's parameter (-1: missing) and its type.
    struct ConditionLink {
        int parameter = -1;
        AnimatorParameterType type = AnimatorParameterType::Float;
    };
    // A transition's names looked up once: the state it leads to and each condition's parameter.
    struct TransitionLinks {
        int destination = -1;
        std::vector<ConditionLink> conditions;
    };
    // The links of one list of transitions, the parameters its conditions test and whether
    // one of them waits for an exit time.
    struct ListLinks {
        std::vector<TransitionLinks> transitions;
        std::vector<int> parameters;
        bool timed = false;
    };
    // The links of a layer's transitions, made at a revision of the controller.
    struct LayerLinks {
        bool made = false;
        uint64_t revision = 0;
        ListLinks anyState;
        std::vector<ListLinks> states; // per state, its own transitions
    };
    struct Binding {
        Binding() = default;
        Binding(const Binding& other) : carriedRest(other.carriedRest) {
            for (const BoneSlot& b : other.bones)
                carriedRest[b.name] = RestPose{b.restRotation, b.restPosition};
        }
        Binding& operator=(const Binding&) = delete;
        bool bound = false;
        std::vector<BoneSlot> bones;
        std::unordered_map<const AnimationClip*, ClipTracks> trackSlots;       // per clip played
        std::vector<std::vector<int>> layerSlots;                              // layer -> slots it may move
        std::vector<LayerLinks> links;                                         // per layer
        std::unordered_map<std::string, RestPose> carriedRest;                 // from the original
        // what WritePose reads every frame, side by side per slot: the rest pose, and each
        // bone's transform as its handle read at Object::DestroyedCount() == targetsAt
        std::vector<Quaternion> restRotations;
        std::vector<Vector3> restPositions;
        std::vector<BoneTarget> targets;
        uint64_t targetsAt = 0;
    };
    // Listeners are never copied: their captures belong to the original.
    struct Listeners {
        Listeners() = default;
        Listeners(const Listeners&) {}
        Listeners& operator=(const Listeners&) { return *this; }
        std::map<int, EventListener> byId;
        int nextId = 1;
    };
    struct PendingEvent {
        float order;
        std::string name;
    };

    int Lookup(int id, std::string_view name, AnimatorParameterType type) const;
    void SetFloatAt(int index, float value);
    void DampFloatAt(int index, float value, float dampTime, float deltaTime);
    void SetFlagAt(int index, bool value);
    void SetIntAt(int index, int value);
    void WarnOnce(const std::string& key, const std::string& message) const;
    void ResetRuntime();
    void Bind();
    const AnimatorState* StateAt(int layer, int state) const {
        if (!controller_ || layer < 0 || layer >= LayerCount()) return nullptr;
        const auto& states = controller_->Layers()[layer].states;
        return state >= 0 && state < static_cast<int>(states.size()) ? &states[state] : nullptr;
    }
    float StateLength(const AnimatorState& state) const;
    static bool StateLoops(const AnimatorState& state);
    static void RebaseLoop(const AnimatorState& state, Playback& playback);
    /// The weights of a blend tree's children for the parameters of the moment (kept per tree,
    /// worked out again only when its parameters change).
    const std::vector<float>& BlendTreeWeights(const BlendTree& tree) const;
    void EnterState(int layer, int state, float normalizedTime, float durationSeconds);
    void AdvanceLayer(int layer, float dt);
    /// Links of a transition that has none yet: every name is looked up.
    static const TransitionLinks& NoLinks();
    /// The links of a layer's transitions, made again once the controller has changed.
    const LayerLinks& LinksOf(int layer);
    bool TryTransitions(int layer, const std::vector<AnimatorTransition>& list,
                        const std::vector<TransitionLinks>& links, bool anyState);
    /// The parameter of a transition's condition: linked, or by name for a condition added
    /// after the links were made.
    ConditionLink LinkOf(const AnimatorTransition& t, const TransitionLinks& links, size_t condition) const;
    static bool ConditionHolds(const AnimatorCondition& c, AnimatorParameterType type, const ParameterValue& v);
    bool ConditionsHold(const AnimatorTransition& t, const TransitionLinks& links) const;
    void ConsumeTriggers(const AnimatorTransition& t, const TransitionLinks& links);
    void CollectEvents(int layer, const Playback& playback, bool includeStart);
    static void GroupKeyTimes(ClipTracks& tracks);
    /// Adds a clip to the plays of the layer being blended and finds where its time falls.
    void PlayClip(const AnimationClip& clip, float normalizedTime, float weight);
    /// Adds a state's clip, or its blend tree's clips by their weights, to the plays.
    void PlayState(const AnimatorState& state, float normalizedTime, float weight);
    /// Mixes the plays on every bone of a layer's mask and lays the mix over the pose so far.
    void BlendLayer(int layer, float layerWeight);
    void WritePose();
    void DeliverEvents();

    std::shared_ptr<const AnimatorController> controller_;
    float speed_ = 1;
    bool unscaledTime_ = false;
    // the pose captured by CrossFadeFromCurrentPose and how far its fade has gone
    std::vector<RestPose> heldPose_;
    float heldPoseElapsed_ = 0;
    float heldPoseDuration_ = 0;
    std::vector<ParameterValue> parameters_;
    std::vector<LayerRuntime> layers_;
    Binding binding_;
    Listeners listeners_;
    std::vector<PendingEvent> pendingEvents_;
    std::vector<ClipPlay> plays_;
    std::vector<KeyCursor> cursors_;
    std::vector<Quaternion> finalRotation_;
    std::vector<Vector3> finalPosition_;
    // the last weights of each blend tree played, with the parameter values they were worked
    // out for (a deque: references stay valid while more trees are added)
    struct TreeWeights {
        const BlendTree* tree = nullptr;
        int x = -1, y = -1; // parameter indices, -1 reads 0
        uint32_t xBits = 0, yBits = 0;
        bool computed = false;
        std::vector<float> weights;
    };
    mutable std::deque<TreeWeights> treeWeights_;
    mutable std::vector<std::string> warned_;
};

} // namespace platform
