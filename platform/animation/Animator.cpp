/*
 * Plays a controller's state machines on a bone hierarchy and writes one blended pose per
 * LateUpdate. Evaluate binds the bones on first use, advances each layer, stacks the layers on the
 * rest pose, writes the bones and then delivers the events crossed. Setters change parameters
 * between frames; transitions and blend trees read them on the next advance. Runtime lists share
 * indexes with the controller's parameters and layers, and pose lists share the bone slots made by
 * Bind, so a new controller resets the first group and forces a new bind for the second.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationEventReceiver.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include <glm/gtc/constants.hpp>

namespace platform {

namespace {

// More loop passes than this in one frame are a stall, not animation; the rest are skipped.
constexpr int MAX_EVENT_PASSES_PER_FRAME = 64;
// Passes of a looping state after which its time is brought back near zero.
constexpr float LOOP_REBASE_PASSES = 1024;
// States without a length (empty states, single-key poses) count their time in seconds.
constexpr float MIN_STATE_LENGTH = 1e-4f;

const char* TypeText(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

// Direct children are tested before going deeper. After that each child's subtree is searched to
// its end in turn, so a deep match under the first child wins over a shallower one under the
// second.
Transform* FindDescendant(Transform* root, std::string_view name) {
    for (int i = 0; i < root->ChildCount(); ++i) {
        Transform* child = root->GetChild(i);
        if (child->GetGameObject()->Name() == name) return child;
    }
    for (int i = 0; i < root->ChildCount(); ++i)
        if (Transform* found = FindDescendant(root->GetChild(i), name)) return found;
    return nullptr;
}

// What Quat::Slerp(x, y, 1) comes to: y, on the hemisphere of x (the rotation y itself). The
// slerp's own arithmetic at t = 1 (an acos and a sine) would only round it.
Quaternion OnHemisphereOf(const Quaternion& x, const Quaternion& y) {
    return glm::dot(x, y) < 0.f ? -y : y;
}

} // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    if (controller_) controller_->Validate();
    // Bones are not looked up here. Clearing the bound flag below leaves that to the next
    // Evaluate, FindBone or CrossFadeFromCurrentPose.
    ResetRuntime();
    // the bones keep their rest pose across controllers, even when bound mid-pose
    for (const BoneSlot& b : binding_.bones)
        binding_.carriedRest[b.name] = RestPose{b.restRotation, b.restPosition};
    binding_.bound = false;
}

void Animator::ResetRuntime() {
    // The memo holds tree addresses and parameter indexes of the old controller, which mean
    // nothing for the new one.
    treeWeights_.clear();
    parameters_.clear();
    layers_.clear();
    pendingEvents_.clear();
    if (!controller_) return;
    // Values are stored in the controller's own order, so an index from FindParameter fits
    // parameters_ directly.
    for (const AnimatorParameter& p : controller_->Parameters()) {
        ParameterValue v;
        v.floatValue = p.defaultFloat;
        v.intValue = p.defaultInt;
        v.boolValue = p.defaultBool;
        parameters_.push_back(v);
    }
    for (size_t i = 0; i < controller_->Layers().size(); ++i) {
        LayerRuntime layer;
        // The base layer starts at full weight whatever its data says, in line with
        // SetLayerWeight, which leaves layer 0 alone.
        layer.weight = i == 0 ? 1.f : controller_->Layers()[i].defaultWeight;
        layers_.push_back(layer);
    }
}

void Animator::SetSpeed(float speed) {
    // Events and exit times are found by looking forward from the previous time to the current
    // one, so time must not run backward.
    if (speed < 0) {
        Log::Warning("ANIMATION: animator speed " + std::to_string(speed) + " is negative; using 0");
        speed = 0;
    }
    speed_ = speed;
}

// ---- parameters ----

void Animator::WarnOnce(const std::string& key, const std::string& message) const {
    // Setters are typically called each frame, so a mistake without this memory would fill the
    // log.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::Warning(message);
}

// Returns an index into parameters_, or -1 for no controller, an unknown parameter or a wrong
// type. Setters ignore -1 and getters answer 0 or false.
int Animator::Lookup(int id, std::string_view name, AnimatorParameterType type) const {
    // the common path builds no strings: names for the log only on a mistake
    int index = controller_ ? controller_->FindParameterById(id) : -1;
    if (index >= 0 && controller_->Parameters()[index].type == type) return index;
    // Calls by id pass an empty name, so the log shows the number instead, such as #42.
    const std::string label = name.empty() ? "#" + std::to_string(id) : "'" + std::string(name) + "'";
    const std::string owner = GetGameObject() ? GetGameObject()->Name() : std::string("(unattached)");
    if (!controller_) {
        WarnOnce("!controller", "ANIMATION: animator on " + owner + " has no controller; parameter " + label +
                                    " is ignored");
    } else if (index < 0) {
        WarnOnce(label, "ANIMATION: parameter " + label + " does not exist on the controller of " + owner);
    } else {
        AnimatorParameterType actual = controller_->Parameters()[index].type;
        // The wanted type is part of the key, so one parameter misused as two different types is
        // reported once for each.
        WarnOnce(label + TypeText(type),
                 "ANIMATION: parameter " + label + " is a " + TypeText(actual) + ", not a " + TypeText(type));
    }
    return -1;
}

// Every setter and getter comes by name (logged by name) or by id; both land here by index.
// A setter counts a change of the value (to the bit), so transitions that test only
// parameters know when to look again.
void Animator::SetFloatAt(int index, float value) {
    if (index < 0) return;
    ParameterValue& p = parameters_[index];
    if (std::bit_cast<uint32_t>(p.floatValue) != std::bit_cast<uint32_t>(value)) ++p.changes;
    p.floatValue = value;
    // Speed left over from earlier damping would otherwise carry the next damped call away from
    // the value just set.
    p.dampVelocity = 0;
}

void Animator::DampFloatAt(int index, float value, float dampTime, float deltaTime) {
    if (index < 0) return;
    ParameterValue& p = parameters_[index];
    // Without a damp time the value jumps to the target. With a damp time but no elapsed time,
    // nothing changes.
    if (dampTime <= 0) {
        SetFloatAt(index, value);
    } else if (deltaTime > 0) {
        // Each call moves one step toward the target, and dampVelocity carries the motion over to
        // the next. The caller has to keep calling until the value arrives.
        const float damped = Mathf::SmoothDamp(p.floatValue, value, p.dampVelocity, dampTime, deltaTime);
        if (std::bit_cast<uint32_t>(p.floatValue) != std::bit_cast<uint32_t>(damped)) ++p.changes;
        p.floatValue = damped;
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    // The hash finds the parameter; the name goes along only for a warning.
    SetFloatAt(Lookup(StringToHash(name), name, AnimatorParameterType::Float), value);
}
void Animator::SetFloat(int id, float value) {
    SetFloatAt(Lookup(id, {}, AnimatorParameterType::Float), value);
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    DampFloatAt(Lookup(StringToHash(name), name, AnimatorParameterType::Float), value, dampTime, deltaTime);
}
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    DampFloatAt(Lookup(id, {}, AnimatorParameterType::Float), value, dampTime, deltaTime);
}
float Animator::GetFloat(std::string_view name) const {
    int i = Lookup(StringToHash(name), name, AnimatorParameterType::Float);
    return i < 0 ? 0.f : parameters_[i].floatValue;
}
float Animator::GetFloat(int id) const {
    int i = Lookup(id, {}, AnimatorParameterType::Float);
    return i < 0 ? 0.f : parameters_[i].floatValue;
}

// Bools and triggers share boolValue and differ only in that ConsumeTriggers clears a trigger.
// Setting a trigger that is already set counts as no change.
void Animator::SetFlagAt(int index, bool value) {
    if (index < 0) return;
    ParameterValue& p = parameters_[index];
    if (p.boolValue != value) ++p.changes;
    p.boolValue = value;
}

void Animator::SetIntAt(int index, int value) {
    if (index < 0) return;
    ParameterValue& p = parameters_[index];
    if (p.intValue != value) ++p.changes;
    p.intValue = value;
}

void Animator::SetBool(std::string_view name, bool value) {
    SetFlagAt(Lookup(StringToHash(name), name, AnimatorParameterType::Bool), value);
}
void Animator::SetBool(int id, bool value) {
    SetFlagAt(Lookup(id, {}, AnimatorParameterType::Bool), value);
}
bool Animator::GetBool(std::string_view name) const {
    int i = Lookup(StringToHash(name), name, AnimatorParameterType::Bool);
    return i >= 0 && parameters_[i].boolValue;
}
bool Animator::GetBool(int id) const {
    int i = Lookup(id, {}, AnimatorParameterType::Bool);
    return i >= 0 && parameters_[i].boolValue;
}

void Animator::SetInteger(std::string_view name, int value) {
    SetIntAt(Lookup(StringToHash(name), name, AnimatorParameterType::Int), value);
}
void Animator::SetInteger(int id, int value) {
    SetIntAt(Lookup(id, {}, AnimatorParameterType::Int), value);
}
int Animator::GetInteger(std::string_view name) const {
    int i = Lookup(StringToHash(name), name, AnimatorParameterType::Int);
    return i < 0 ? 0 : parameters_[i].intValue;
}
int Animator::GetInteger(int id) const {
    int i = Lookup(id, {}, AnimatorParameterType::Int);
    return i < 0 ? 0 : parameters_[i].intValue;
}

void Animator::SetTrigger(std::string_view name) {
    // The trigger stays set until a transition that tests it is taken or ResetTrigger clears it,
    // so it can wait out a running fade.
    SetFlagAt(Lookup(StringToHash(name), name, AnimatorParameterType::Trigger), true);
}
void Animator::SetTrigger(int id) {
    SetFlagAt(Lookup(id, {}, AnimatorParameterType::Trigger), true);
}
void Animator::ResetTrigger(std::string_view name) {
    SetFlagAt(Lookup(StringToHash(name), name, AnimatorParameterType::Trigger), false);
}
void Animator::ResetTrigger(int id) {
    SetFlagAt(Lookup(id, {}, AnimatorParameterType::Trigger), false);
}
bool Animator::GetTrigger(std::string_view name) const {
    int i = Lookup(StringToHash(name), name, AnimatorParameterType::Trigger);
    return i >= 0 && parameters_[i].boolValue;
}
bool Animator::HasParameter(std::string_view name) const {
    // Asks the controller directly rather than through Lookup, so an absent name logs nothing and
    // any parameter type counts.
    return controller_ && controller_->FindParameter(name) >= 0;
}

// ---- layers and states ----

int Animator::LayerIndex(std::string_view name) const {
    return controller_ ? controller_->FindLayer(name) : -1;
}

float Animator::LayerWeight(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return 0;
    return layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= LayerCount()) {
        Log::Warning("ANIMATION: SetLayerWeight on missing layer " + std::to_string(layer));
        return;
    }
    if (layer == 0) return; // the base layer always counts fully
    layers_[layer].weight = Mathf::Clamp01(weight);
}

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
    // A duration of 0 makes EnterState cut straight to the state, which also ends a fade in
    // progress.
    return CrossFade(state, 0, layer, normalizedTime);
}

bool Animator::CrossFade(std::string_view state, float durationSeconds, int layer, float normalizedTime) {
    if (!controller_) {
        Log::Warning("ANIMATION: Play '" + std::string(state) + "' on an animator without a controller");
        return false;
    }
    int found = -1;
    if (layer < 0) {
        // A negative layer means the first layer that has the state. The layer number is set only
        // on a match, so it stays negative for the warning when there is none.
        for (int l = 0; l < LayerCount() && found < 0; ++l)
            if ((found = controller_->FindState(l, state)) >= 0) layer = l;
    } else {
        found = controller_->FindState(layer, state);
    }
    if (found < 0) {
        Log::Warning("ANIMATION: state '" + std::string(state) + "' not found on layer " +
                     std::to_string(layer));
        return false;
    }
    // Marks the layer as running, or the first AdvanceLayer would enter the default state over the
    // one asked for.
    layers_[layer].started = true;
    EnterState(layer, found, std::max(0.f, normalizedTime), std::max(0.f, durationSeconds));
    return true;
}

bool Animator::CrossFadeFromCurrentPose(std::string_view state, float durationSeconds, int layer) {
    // Play changes only the runtime state, not the bones, so the pose on screen can still be
    // captured afterwards. Doing it first means an unknown state leaves a held pose as it was.
    if (!Play(state, layer, 0)) return false;
    if (!binding_.bound) Bind();
    heldPose_.clear();
    for (const BoneSlot& slot : binding_.bones) {
        // A bone that is gone still gets an entry, its rest pose, so that heldPose_ matches the
        // slots one to one.
        const Transform* bone = slot.transform.Get();
        heldPose_.push_back(bone ? RestPose{bone->LocalRotation(), bone->LocalPosition()}
                                 : RestPose{slot.restRotation, slot.restPosition});
    }
    heldPoseElapsed_ = 0;
    // With a duration of 0 WritePose skips the held pose, which leaves a plain cut.
    heldPoseDuration_ = std::max(0.f, durationSeconds);
    return true;
}

bool Animator::IsInState(std::string_view state, int layer) const {
    if (layer < 0 || layer >= LayerCount()) return false;
    const AnimatorState* s = StateAt(layer, layers_[layer].current.state);
    // Before the first advance no state has been entered, so the default state answers for it.
    // During a fade the current state is the one being faded to.
    if (!s && !layers_[layer].started && controller_)
        s = StateAt(layer, controller_->Layers()[layer].defaultState);
    return s && s->name == state;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && layers_[layer].transitioning;
}

std::string Animator::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const AnimatorState* s = StateAt(layer, layers_[layer].current.state);
    if (!s && !layers_[layer].started && controller_)
        s = StateAt(layer, controller_->Layers()[layer].defaultState);
    return s ? s->name : std::string();
}

float Animator::NormalizedTime(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return 0;
    // Counts passes, so 1.5 is halfway through the second one. RebaseLoop removes whole passes
    // from long loops, so the whole part is no total of passes played.
    return layers_[layer].current.normalizedTime;
}

// ---- events ----

int Animator::AddEventListener(EventListener listener) {
    // Ids only count up, so the id of a removed listener is not handed to a later one.
    int id = listeners_.nextId++;
    listeners_.byId[id] = std::move(listener);
    return id;
}

void Animator::RemoveEventListener(int id) {
    listeners_.byId.erase(id);
}

// ---- binding ----

void Animator::Rebind() {
    // Without carried rest poses, Bind takes the pose the bones have at this moment as their rest.
    binding_.carriedRest.clear();
    Bind();
}

// Resolves the names in the controller to slot indexes once, so that a frame's blending needs no
// lookups by bone name. The lists cleared here refer to one another by index and must be rebuilt
// together.
void Animator::Bind() {
    binding_.bound = true;
    binding_.bones.clear();
    binding_.trackSlots.clear();
    binding_.layerSlots.clear();
    binding_.links.clear();
    binding_.restRotations.clear();
    binding_.restPositions.clear();
    binding_.targets.clear();
    if (!controller_ || !GetTransform()) return;
    Transform* root = GetTransform();

    // one slot per animated bone found under this object
    std::unordered_map<std::string, int> slotOf;
    for (const std::string& name : controller_->AnimatedBones()) {
        Transform* bone = root->Find(name);
        if (!bone) bone = FindDescendant(root, name);
        // A bone that is not found gets no slot; its tracks and mask entries are then skipped
        // below, and the other bones still play.
        if (!bone) {
            Log::Warning("ANIMATION: bone '" + name + "' not found under " + root->GetGameObject()->Name());
            continue;
        }
        slotOf[name] = static_cast<int>(binding_.bones.size());
        BoneSlot slot{name, bone, bone->LocalRotation(), bone->LocalPosition(), false};
        // If an earlier controller left an arm raised, reading the bone now would make the raised
        // arm its rest. The rest pose recorded before takes its place.
        if (auto carried = binding_.carriedRest.find(name); carried != binding_.carriedRest.end()) {
            slot.restRotation = carried->second.rotation;
            slot.restPosition = carried->second.position;
        }
        binding_.bones.push_back(std::move(slot));
    }

    // Carried poses serve one bind; SetController records them afresh from the slots.
    binding_.carriedRest.clear();

    // the tracks of every clip that land on bound bones, and which bones get positions written
    auto mapClip = [&](const AnimationClip* clip) {
        // A clip used by several states or trees is mapped once.
        if (!clip || binding_.trackSlots.count(clip)) return;
        ClipTracks& tracks = binding_.trackSlots[clip];
        tracks.clip = clip;
        // Each clip has one entry per bone slot, so BlendLayer can index it by slot without a
        // search.
        tracks.slots.assign(binding_.bones.size(), SlotTrack{});
        const std::vector<BoneTrack>& all = clip->Tracks();
        for (size_t i = 0; i < all.size(); ++i) {
            auto it = slotOf.find(all[i].bone);
            if (it == slotOf.end()) continue;
            tracks.slots[it->second].track = static_cast<int>(i);
            // One clip with position keys is enough to have this bone's position written each
            // frame, at rest while other clips play. A bone no clip moves keeps whatever position
            // other code gives it.
            if (!all[i].positions.empty()) binding_.bones[it->second].writesPosition = true;
        }
    };
    for (const AnimatorLayer& layer : controller_->Layers()) {
        for (const AnimatorState& state : layer.states) {
            mapClip(state.clip.get());
            if (state.blendTree)
                for (const BlendTreeChild& child : state.blendTree->Children())
                    mapClip(child.clip.get());
        }
        // masks as the slots a layer may move, in slot order
        std::vector<bool> allowed(binding_.bones.size(), layer.mask.empty());
        // An empty mask has already allowed every slot. Names without a bound bone are passed
        // over.
        for (const std::string& name : layer.mask) {
            auto it = slotOf.find(name);
            if (it != slotOf.end()) allowed[it->second] = true;
        }
        // Each layer adds a list, even an empty one, so the layer number is the index and
        // WritePose can compare the counts.
        std::vector<int>& slots = binding_.layerSlots.emplace_back();
        for (size_t slot = 0; slot < allowed.size(); ++slot)
            if (allowed[slot]) slots.push_back(static_cast<int>(slot));
    }
    for (const BoneSlot& slot : binding_.bones) {
        binding_.restRotations.push_back(slot.restRotation);
        binding_.restPositions.push_back(slot.restPosition);
        binding_.targets.push_back(BoneTarget{slot.transform.Get(), slot.writesPosition});
    }
    // The plain pointers in targets count as current until this number changes, which spares
    // WritePose a handle lookup per bone.
    binding_.targetsAt = Object::DestroyedCount();
}

Transform* Animator::FindBone(std::string_view bone) {
    // Binding here can be the first bind, in which case the present pose becomes the rest pose.
    if (!binding_.bound) Bind();
    for (BoneSlot& slot : binding_.bones)
        if (slot.name == bone) return slot.transform.Get();
    return nullptr;
}

// ---- state machine ----

bool Animator::StateLoops(const AnimatorState& state) {
    // For a blend tree the first child with a clip decides, so its clips should agree on looping.
    if (state.clip) return state.clip->Loop();
    if (state.blendTree)
        for (const BlendTreeChild& child : state.blendTree->Children())
            if (child.clip) return child.clip->Loop();
    return false;
}

void Animator::RebaseLoop(const AnimatorState& state, Playback& playback) {
    // whole passes of a looping state are dropped now and then, so that hours of idling keep
    // the float precision of the first minutes; events and exit times only see differences
    if (playback.previousNormalizedTime < LOOP_REBASE_PASSES || !StateLoops(state)) return;
    // The same amount comes off both times: 1024.6 and 1024.7 become 0.6 and 0.7. Rounding down
    // the earlier time keeps both from going below zero.
    float passes = std::floor(playback.previousNormalizedTime);
    playback.previousNormalizedTime -= passes;
    playback.normalizedTime -= passes;
}

float Animator::StateLength(const AnimatorState& state) const {
    // The minimum keeps AdvanceLayer from dividing by zero. A clip of length 0 runs through about
    // 160 passes in a 0.016 s frame at speed 1, so an exit time of 1 is met in its first frame.
    if (state.clip) return std::max(state.clip->Length(), MIN_STATE_LENGTH);
    if (state.blendTree && !state.blendTree->Children().empty()) {
        // the children play in step: the state lasts the weighted mean of their lengths
        const std::vector<float>& weights = BlendTreeWeights(*state.blendTree);
        // Weights 0.25 and 0.75 on clips of 1 and 2 seconds give 0.25 + 1.5 = 1.75 seconds.
        // Children without a clip add nothing.
        float length = 0;
        const auto& children = state.blendTree->Children();
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i].clip) length += weights[i] * children[i].clip->Length();
        return std::max(length, MIN_STATE_LENGTH);
    }
    // With nothing to play, one pass is one second, so normalized time and exit times read as
    // seconds.
    return 1.f;
}

// The returned reference points into treeWeights_, which may move when another tree is first asked
// for, so it must not be kept across such a call.
const std::vector<float>& Animator::BlendTreeWeights(const BlendTree& tree) const {
    TreeWeights* memo = nullptr;
    for (TreeWeights& m : treeWeights_)
        if (m.tree == &tree) {
            memo = &m;
            break;
        }
    if (!memo) {
        // the parameters are looked up by name once per tree and controller
        TreeWeights& added = treeWeights_.emplace_back();
        added.tree = &tree;
        // A parameter that does not exist is remembered as -1 and reads as 0. Values come from
        // floatValue, so a tree has to be driven by float parameters.
        added.x = controller_->FindParameter(tree.ParameterX());
        added.y = tree.ParameterY().empty() ? -1 : controller_->FindParameter(tree.ParameterY());
        memo = &added;
    }
    const float x = memo->x >= 0 ? parameters_[memo->x].floatValue : 0.f;
    const float y = memo->y >= 0 ? parameters_[memo->y].floatValue : 0.f;
    // the same inputs, bit for bit, give the same weights: work them out only when they change
    const uint32_t xBits = std::bit_cast<uint32_t>(x), yBits = std::bit_cast<uint32_t>(y);
    // The size is compared as well, because a tree can gain children while its inputs stay the
    // same.
    if (!memo->computed || xBits != memo->xBits || yBits != memo->yBits ||
        memo->weights.size() != tree.Children().size()) {
        tree.Weights(x, y, memo->weights);
        memo->xBits = xBits;
        memo->yBits = yBits;
        memo->computed = true;
    }
    return memo->weights;
}

// Starts a state at a time given in passes, with a fade given in seconds. Transitions, Play and
// the default state all come through here.
void Animator::EnterState(int layer, int state, float normalizedTime, float durationSeconds) {
    LayerRuntime& l = layers_[layer];
    // A layer without a current state has nothing to fade from, so even a positive duration cuts.
    if (durationSeconds > 0 && l.current.state >= 0) {
        // A layer blends two states at most. Entering a third during a fade drops the older one
        // and fades from the one that was arriving.
        l.previous = l.current;
        l.transitioning = true;
        l.transitionElapsed = 0;
        l.transitionDuration = durationSeconds;
    } else {
        l.transitioning = false;
    }
    l.current = Playback{state, normalizedTime, normalizedTime};
    // Both times are equal here, so the span is empty and includeStart is what lets an event
    // exactly at the entry time fire. The next advance leaves its own start out, so the event does
    // not fire twice.
    CollectEvents(layer, l.current, true);
}

bool Animator::ConditionHolds(const AnimatorCondition& c, AnimatorParameterType type, const ParameterValue& v) {
    const float number = type == AnimatorParameterType::Int ? static_cast<float>(v.intValue) : v.floatValue;
    switch (c.mode) {
    case AnimatorConditionMode::If:
        return v.boolValue;
    case AnimatorConditionMode::IfNot:
        return !v.boolValue;
    case AnimatorConditionMode::Greater:
        return number > c.threshold;
    case AnimatorConditionMode::Less:
        return number < c.threshold;
    case AnimatorConditionMode::Equals:
        // Equality is tested on whole numbers and reads intValue alone, so it suits int
        // parameters. A threshold of 2.6 rounds to 3.
        return v.intValue == static_cast<int>(std::lround(c.threshold));
    case AnimatorConditionMode::NotEqual:
        return v.intValue != static_cast<int>(std::lround(c.threshold));
    }
    return false;
}

const Animator::TransitionLinks& Animator::NoLinks() {
    static const TransitionLinks none;
    return none;
}

// Resolves the names in a layer's transitions to indexes and keeps them until the controller's
// revision changes. The result also records which parameters each list tests, for AdvanceLayer's
// shortcut.
const Animator::LayerLinks& Animator::LinksOf(int layer) {
    // Bind empties the links, so the first call after a new controller starts with unmade entries
    // for its layers.
    if (binding_.links.size() != layers_.size()) binding_.links.assign(layers_.size(), LayerLinks{});
    LayerLinks& links = binding_.links[layer];
    if (links.made && links.revision == controller_->Revision()) return links;
    const AnimatorLayer& data = controller_->Layers()[layer];
    auto link = [&](const std::vector<AnimatorTransition>& list) {
        ListLinks made;
        for (const AnimatorTransition& t : list) {
            TransitionLinks& m = made.transitions.emplace_back();
            m.destination = controller_->FindState(layer, t.destination);
            for (size_t k = 0; k < t.conditions.size(); ++k) {
                // Passing the empty links forces a lookup by name, as this transition's own links
                // are still being filled.
                m.conditions.push_back(LinkOf(t, NoLinks(), k));
                const int parameter = m.conditions.back().parameter;
                if (parameter >= 0 && std::find(made.parameters.begin(), made.parameters.end(), parameter) ==
                                          made.parameters.end())
                    made.parameters.push_back(parameter);
            }
            // One transition with an exit time makes the whole list depend on time, so it has to
            // be tested each frame.
            made.timed = made.timed || t.hasExitTime;
        }
        return made;
    };
    links.anyState = link(data.anyStateTransitions);
    links.states.clear();
    for (const AnimatorState& state : data.states)
        links.states.push_back(link(state.transitions));
    links.revision = controller_->Revision();
    links.made = true;
    return links;
}

Animator::ConditionLink Animator::LinkOf(const AnimatorTransition& t, const TransitionLinks& links,
                                        size_t condition) const {
    // A condition beyond the stored links is looked up by name instead. The type returned for an
    // unknown parameter means nothing; callers test for the index -1 first.
    if (condition < links.conditions.size()) return links.conditions[condition];
    const int index = controller_->FindParameter(t.conditions[condition].parameter);
    return {index, index >= 0 ? controller_->Parameters()[index].type : AnimatorParameterType::Float};
}

// All conditions must hold, and one on an unknown parameter never does. An empty list passes,
// which suits a transition driven by exit time alone.
bool Animator::ConditionsHold(const AnimatorTransition& t, const TransitionLinks& links) const {
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        const ConditionLink link = LinkOf(t, links, k);
        if (link.parameter < 0) return false;
        if (!ConditionHolds(t.conditions[k], link.type, parameters_[link.parameter])) return false;
    }
    return true;
}

// Runs only for a transition being taken, so a trigger whose other conditions fail stays set.
// Layers share the parameters, so a trigger used up by one layer is gone for those advanced after
// it.
void Animator::ConsumeTriggers(const AnimatorTransition& t, const TransitionLinks& links) {
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        const ConditionLink link = LinkOf(t, links, k);
        if (link.parameter >= 0 && link.type == AnimatorParameterType::Trigger) SetFlagAt(link.parameter, false);
    }
}

// List order is priority: the first transition that qualifies is taken and the rest are not looked
// at.
bool Animator::TryTransitions(int layer, const std::vector<AnimatorTransition>& list,
                              const std::vector<TransitionLinks>& links, bool anyState) {
    LayerRuntime& l = layers_[layer];
    const AnimatorState* current = StateAt(layer, l.current.state);
    for (size_t i = 0; i < list.size(); ++i) {
        const AnimatorTransition& t = list[i];
        // Without a condition or an exit time there is nothing to say when to leave, so the
        // transition is ignored.
        if (t.conditions.empty() && !t.hasExitTime) continue;
        // a transition put straight into a state's list after the links were made goes by name
        const TransitionLinks& link = i < links.size() ? links[i] : NoLinks();
        int destination = i < links.size() ? link.destination : controller_->FindState(layer, t.destination);
        if (destination < 0) continue;
        // Without this, an any-state transition whose bool stays true would restart its own state
        // again and again. A state's own transitions may lead back to it freely.
        if (anyState && destination == l.current.state && !t.canTransitionToSelf) continue;
        if (t.hasExitTime) {
            // the exit time must be crossed during this frame's advance; below one pass it
            // recurs on every pass of a looping clip
            float prev = l.current.previousNormalizedTime, now = l.current.normalizedTime;
            bool looping = current && StateLoops(*current);
            bool reached;
            if (t.exitTime < 1 && looping) {
                float pass = std::floor(prev);
                auto crossed = [&](float at) { return prev < at && at <= now; };
                // With exit time 0.9, a step from 2.85 to 2.95 crosses 2.9, and one from 2.95 to
                // 3.92 crosses 3.9 in the next pass. A step of a full pass or more must have
                // crossed it somewhere.
                reached = crossed(pass + t.exitTime) || crossed(pass + 1 + t.exitTime) || now - prev >= 1.f;
            } else {
                // Once past, this stays true while time moves, so a condition met later can still
                // fire. In the looping case above the conditions must hold in the very frame of
                // the crossing.
                reached = now >= t.exitTime && prev < now;
            }
            if (!reached) continue;
        }
        if (!ConditionsHold(t, link)) continue;
        // Comes after all tests have passed, so a rejected transition costs no trigger.
        ConsumeTriggers(t, link);
        EnterState(layer, destination, t.offset, t.durationSeconds);
        return true;
    }
    return false;
}

// Moves one layer on by dt: current state and its events first, then a running fade, and
// transitions only when no fade runs. Exit times rely on this order, as they compare the two times
// set here.
void Animator::AdvanceLayer(int layer, float dt) {
    LayerRuntime& l = layers_[layer];
    // The default state is entered on the first advance, even with dt 0, so a frozen animator
    // still shows its pose.
    if (!l.started) {
        l.started = true;
        EnterState(layer, controller_->Layers()[layer].defaultState, 0, 0);
    }
    const AnimatorState* state = StateAt(layer, l.current.state);
    if (!state) return;
    if (dt <= 0) return; // frozen: no time passes, no transition fires

    // advance the current state and collect the events it crossed
    l.current.previousNormalizedTime = l.current.normalizedTime;
    l.current.normalizedTime += dt * state->speed / StateLength(*state);
    // Only the current state reports events; the state being faded out below advances without any.
    CollectEvents(layer, l.current, false);

    RebaseLoop(*state, l.current);

    // advance the state being faded out of
    if (l.transitioning) {
        // The outgoing state keeps playing at its own speed, so a walk goes on stepping while it
        // fades.
        if (const AnimatorState* from = StateAt(layer, l.previous.state)) {
            l.previous.previousNormalizedTime = l.previous.normalizedTime;
            l.previous.normalizedTime += dt * from->speed / StateLength(*from);
            RebaseLoop(*from, l.previous);
        }
        l.transitionElapsed += dt;
        // The frame that ends a fade still returns below, so transitions are looked at again from
        // the next frame on. A looping state's exit time crossed during the fade waits for a later
        // pass.
        if (l.transitionElapsed >= l.transitionDuration) l.transitioning = false;
        return; // one cross-fade at a time
    }

    // any-state transitions come first, then the current state's own (links made for the
    // controller as it stands: states and transitions added later are linked again)
    const AnimatorLayer& data = controller_->Layers()[layer];
    const LayerLinks& links = LinksOf(layer);
    const ListLinks& own = links.states[l.current.state];
    // transitions that test only parameters find again what they found, while the state and
    // those parameters stay as they were
    const bool settles = !links.anyState.timed && !own.timed &&
                         links.anyState.transitions.size() == data.anyStateTransitions.size() &&
                         own.transitions.size() == state->transitions.size();
    uint64_t stamp = 0;
    if (settles) {
        // Change counts only go up, so the sum stays equal exactly when none of the parameters
        // changed: counts 3 and 5 give 8, and one more change gives 9.
        for (int p : links.anyState.parameters)
            stamp += parameters_[p].changes;
        for (int p : own.parameters)
            stamp += parameters_[p].changes;
        if (l.settled && l.settledState == l.current.state && l.settledRevision == links.revision &&
            l.settledStamp == stamp)
            return;
    }
    // Cleared before trying, because a transition that fires returns early and leaves a new state
    // still to be examined.
    l.settled = false;
    if (TryTransitions(layer, data.anyStateTransitions, links.anyState.transitions, true)) return;
    if (TryTransitions(layer, state->transitions, own.transitions, false)) return;
    l.settled = settles;
    l.settledState = l.current.state;
    l.settledRevision = links.revision;
    l.settledStamp = stamp;
}

// Queues the events between the playback's two times, each with its place in that span as a
// fraction, so DeliverEvents can order events from several layers.
void Animator::CollectEvents(int layer, const Playback& playback, bool includeStart) {
    const AnimatorState* state = StateAt(layer, playback.state);
    if (!state) return;
    const AnimationClip* clip = state->clip.get();
    if (!clip && state->blendTree && !state->blendTree->Children().empty()) {
        // a blend tree fires the events of its heaviest clip only, so mixed cycles do not double them
        const std::vector<float>& weights = BlendTreeWeights(*state->blendTree);
        // Equal weights pick the earlier child. Should it have no clip, no event fires.
        size_t heaviest = std::max_element(weights.begin(), weights.end()) - weights.begin();
        clip = state->blendTree->Children()[heaviest].clip.get();
    }
    if (!clip || clip->Events().empty()) return;

    const float length = clip->Length();
    const float from = playback.previousNormalizedTime * length;
    const float to = playback.normalizedTime * length;
    if (to < from) return;
    const float span = to - from;
    for (const AnimationClipEvent& e : clip->Events()) {
        // An event placed beyond the end counts as lying at the end: 1.5 in a clip of 1 second
        // fires at 1.
        float t = std::min(e.time, length);
        if (clip->Loop() && length > 0) {
            // every pass k puts the event at t + k·length; fire those inside the advance
            float firstPass =
                includeStart ? std::ceil((from - t) / length) : std::floor((from - t) / length) + 1;
            // With length 1 and an event at 0.25, an advance from 0.9 to 2.3 gives firstPass =
            // floor(0.65) + 1 = 1 and lastPass = floor(2.05) = 2, so it fires at 1.25 and 2.25.
            float lastPass = std::floor((to - t) / length);
            int passes = 0;
            // Entering a loop at 0 with an event at its very end gives firstPass = -1, a pass
            // before playback began; the lower limit of 0 leaves it out.
            for (float k = std::max(firstPass, 0.f); k <= lastPass; k += 1) {
                if (++passes > MAX_EVENT_PASSES_PER_FRAME) break;
                float at = t + k * length;
                pendingEvents_.push_back({span > 0 ? (at - from) / span : 0.f, e.name});
            }
        } else {
            // The start is left out and the end counted, so an event exactly on the border of two
            // frames fires once.
            bool inside = includeStart ? (t >= from && t <= to) : (t > from && t <= to);
            if (inside) pendingEvents_.push_back({span > 0 ? (t - from) / span : 0.f, e.name});
        }
    }
}

// ---- pose ----

void Animator::GroupKeyTimes(ClipTracks& tracks) {
    // tracks whose keys sit at the same times, bit for bit, share one timeline
    const std::vector<BoneTrack>& all = tracks.clip->Tracks();
    auto timesOf = [&](const Timeline& line, size_t key) {
        const BoneTrack& t = all[line.track];
        return line.rotations ? t.rotations[key].time : t.positions[key].time;
    };
    auto sizeOf = [&](int track, bool rotations) {
        return rotations ? all[track].rotations.size() : all[track].positions.size();
    };
    auto timelineOf = [&](int track, bool rotations) {
        const size_t count = sizeOf(track, rotations);
        // No keys of this kind means no timeline, and BlendLayer skips the negative index.
        if (count == 0) return -1;
        Timeline probe;
        probe.track = track;
        probe.rotations = rotations;
        for (size_t i = 0; i < tracks.timelines.size(); ++i) {
            const Timeline& line = tracks.timelines[i];
            // Comparing the number of keys first saves work and keeps the loop below inside both
            // lists. Rotation and position lists may share a timeline.
            if (sizeOf(line.track, line.rotations) != count) continue;
            size_t key = 0;
            while (key < count &&
                   std::bit_cast<uint32_t>(timesOf(line, key)) == std::bit_cast<uint32_t>(timesOf(probe, key)))
                ++key;
            if (key == count) return static_cast<int>(i);
        }
        tracks.timelines.push_back(probe);
        return static_cast<int>(tracks.timelines.size()) - 1;
    };
    // Regrouping renumbers the timelines, so the indexes stored in the slots are all set again
    // below, and key hints start afresh.
    tracks.timelines.clear();
    for (SlotTrack& b : tracks.slots) {
        if (b.track < 0) continue;
        b.rotationTimeline = timelineOf(b.track, true);
        b.positionTimeline = timelineOf(b.track, false);
    }
    tracks.keyRevision = tracks.clip->KeyRevision();
    tracks.grouped = true;
}

// Adds the clip to this layer's plays and finds its keys, but samples no bone; BlendLayer does
// that once all plays are known.
void Animator::PlayClip(const AnimationClip& clip, float normalizedTime, float weight) {
    if (weight <= 0) return;
    auto it = binding_.trackSlots.find(&clip);
    if (it == binding_.trackSlots.end()) return;
    ClipTracks& tracks = it->second;
    // Keys added since the last grouping may have split or joined timelines, so the old groups no
    // longer hold.
    if (!tracks.grouped || tracks.keyRevision != clip.KeyRevision()) GroupKeyTimes(tracks);
    // where the clip time falls among the keys, once per set of key times
    const float time = clip.WrapTime(normalizedTime * clip.Length());
    // Cursors of all plays share one list. If the first play has 3 timelines it owns entries 0 to
    // 2 and the second starts at 3; a bone's cursor is firstCursor plus its timeline.
    plays_.push_back(ClipPlay{&tracks, weight, cursors_.size()});
    for (Timeline& line : tracks.timelines) {
        KeyCursor& at = cursors_.emplace_back();
        if (line.rotations)
            clip.FindRotationKeys(line.track, time, at, line.keyHint);
        else
            clip.FindPositionKeys(line.track, time, at, line.keyHint);
    }
}

void Animator::PlayState(const AnimatorState& state, float normalizedTime, float weight) {
    if (state.clip) {
        PlayClip(*state.clip, normalizedTime, weight);
    } else if (state.blendTree) {
        const std::vector<float>& weights = BlendTreeWeights(*state.blendTree);
        const auto& children = state.blendTree->Children();
        // All children get the same normalized time, which keeps their cycles in step: 0.5 is half
        // a second into a 1 second clip and one second into a 2 second clip.
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i].clip) PlayClip(*children[i].clip, normalizedTime, weight * weights[i]);
    }
}

void Animator::BlendLayer(int layer, float layerWeight) {
    for (const int s : binding_.layerSlots[layer]) {
        // the plays' samples of this bone summed by weight, in play order, every rotation on
        // the hemisphere of the sum so far
        Quaternion rotation(0, 0, 0, 0);
        float rotationWeight = 0;
        Vector3 position(0);
        float positionWeight = 0;
        for (const ClipPlay& play : plays_) {
            const SlotTrack& b = play.tracks->slots[s];
            if (b.track < 0) continue;
            const AnimationClip& clip = *play.tracks->clip;
            Quaternion q;
            if (b.rotationTimeline >= 0 && clip.RotationAt(b.track, cursors_[play.firstCursor + b.rotationTimeline], q)) {
                // Opposite signs of one rotation would cancel in the sum. For the first sample the
                // sum is zero, so its sign is kept.
                if (glm::dot(rotation, q) < 0) q = -q;
                rotation += q * play.weight;
                rotationWeight += play.weight;
            }
            Vector3 p;
            if (b.positionTimeline >= 0 && clip.PositionAt(b.track, cursors_[play.firstCursor + b.positionTimeline], p)) {
                // Offsets become local positions before they are summed, so offset and absolute
                // clips can be mixed in one blend.
                if (clip.PositionMode() == ClipPositionMode::OffsetFromRest) p += binding_.restPositions[s];
                position += p * play.weight;
                positionWeight += play.weight;
            }
        }
        // the layer replaces the pose below by its weight, as far as its clips cover the bone
        if (rotationWeight > 0) {
            Quaternion q = glm::normalize(rotation);
            // If just the incoming state, a quarter faded in, keys this bone, rotationWeight is
            // 0.25 and the bone moves a quarter of the way from the pose below. The limit of 1
            // stops larger sums from overshooting.
            float t = layerWeight * std::min(rotationWeight, 1.f);
            finalRotation_[s] = t == 1.f ? OnHemisphereOf(finalRotation_[s], q) : Quat::Slerp(finalRotation_[s], q, t);
        }
        if (positionWeight > 0) {
            // Dividing by the weights gives the true average; how far the clips cover the bone
            // counts in the Lerp instead.
            Vector3 p = position / positionWeight;
            finalPosition_[s] = Vec::Lerp(finalPosition_[s], p, layerWeight * std::min(positionWeight, 1.f));
        }
    }
}

void Animator::WritePose() {
    const size_t count = binding_.bones.size();
    if (count == 0 || binding_.layerSlots.size() != layers_.size()) return; // nothing bound
    // Starting from rest each frame lets a bone return there when no playing clip keys it, rather
    // than stay where the last clip left it.
    finalRotation_ = binding_.restRotations;
    finalPosition_ = binding_.restPositions;
    for (int layer = 0; layer < LayerCount(); ++layer) {
        const LayerRuntime& l = layers_[layer];
        if (l.weight <= 0) continue;
        // a layer whose states play nothing (an empty state, not fading) leaves every bone as it is
        auto plays = [](const AnimatorState* s) { return s && (s->clip || s->blendTree); };
        if (!plays(StateAt(layer, l.current.state)) && !(l.transitioning && plays(StateAt(layer, l.previous.state))))
            continue;
        // Plays and cursors belong to one layer at a time; left over entries would blend the layer
        // below in again.
        plays_.clear();
        cursors_.clear();
        float fade = l.transitioning && l.transitionDuration > 0
                         ? Mathf::Clamp01(l.transitionElapsed / l.transitionDuration)
                         : 1.f;
        // The two weights add up to 1, so a bone keyed by both states is covered fully throughout
        // the fade.
        if (const AnimatorState* s = StateAt(layer, l.current.state))
            PlayState(*s, l.current.normalizedTime, fade);
        if (l.transitioning)
            if (const AnimatorState* s = StateAt(layer, l.previous.state))
                PlayState(*s, l.previous.normalizedTime, 1 - fade);
        BlendLayer(layer, l.weight);
    }
    // a captured pose fades out over the animated one
    if (heldPoseDuration_ > 0 && heldPose_.size() == count) {
        float t = Mathf::Clamp01(heldPoseElapsed_ / heldPoseDuration_);
        for (size_t s = 0; s < count; ++s) {
            finalRotation_[s] = Quat::Slerp(heldPose_[s].rotation, finalRotation_[s], t);
            finalPosition_[s] = Vec::Lerp(heldPose_[s].position, finalPosition_[s], t);
        }
        // Ends the fade, so later frames skip this step until another pose is captured.
        if (t >= 1) heldPoseDuration_ = 0;
    }
    // the bones as their handles read them, read again once any object has been destroyed
    if (binding_.targetsAt != Object::DestroyedCount()) {
        for (size_t s = 0; s < count; ++s)
            binding_.targets[s].transform = binding_.bones[s].transform.Get();
        binding_.targetsAt = Object::DestroyedCount();
    }
    for (size_t s = 0; s < count; ++s) {
        const BoneTarget& target = binding_.targets[s];
        if (!target.transform) continue;
        target.transform->SetLocalRotation(finalRotation_[s]);
        if (target.writesPosition) target.transform->SetLocalPosition(finalPosition_[s]);
    }
}

void Animator::DeliverEvents() {
    if (pendingEvents_.empty()) return;
    std::vector<PendingEvent> events;
    // Listeners may call Play, which can queue new events. Swapping the list out keeps those for
    // the next delivery instead of changing the list being walked.
    events.swap(pendingEvents_);
    // Stable, so events at the same fraction keep the order they were queued in.
    std::stable_sort(events.begin(), events.end(),
                     [](const PendingEvent& a, const PendingEvent& b) { return a.order < b.order; });
    // The ids are copied because listeners may add or remove others while being called. One added
    // now first hears the next delivery, and one removed is no longer found below.
    std::vector<int> ids;
    for (auto& [id, listener] : listeners_.byId)
        ids.push_back(id);
    for (const PendingEvent& e : events) {
        for (int id : ids) {
            auto it = listeners_.byId.find(id);
            if (it != listeners_.byId.end() && it->second) {
                EventListener listener = it->second; // a listener may remove itself
                listener(e.name);
            }
        }
        // Receivers are collected again for each event, since handling the last one may have added
        // or removed components.
        if (GameObject* owner = GetGameObject())
            for (AnimationEventReceiver* receiver : owner->GetComponents<AnimationEventReceiver>())
                receiver->OnAnimationEvent(e.name);
    }
}

void Animator::Evaluate(float deltaTime) {
    if (!controller_ || controller_->Layers().empty()) return;
    if (!binding_.bound) Bind();
    // The speed scales fades and the held pose along with the clips. At speed 0 the pose is still
    // written, but time stands still.
    const float dt = std::max(0.f, deltaTime) * speed_;
    // All layers advance before any bone is written, so one pose reflects the same moment on each
    // layer.
    for (int layer = 0; layer < LayerCount(); ++layer)
        AdvanceLayer(layer, dt);
    if (heldPoseDuration_ > 0) heldPoseElapsed_ += dt;
    WritePose();
    // Comes last, so listeners see the bones already posed. A state they start here shows in the
    // next evaluation.
    DeliverEvents();
}

void Animator::LateUpdate() {
    Evaluate(unscaledTime_ ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

} // namespace platform
