/*
 * Builds the fighter's animation clips in code, as poses in Euler degrees keyed along a timeline.
 * Cyclic motions pass a phase function to Cycle, which samples it evenly; punches go through
 * Punch, and the remaining clips hand a few timed poses to Poses. These paths meet in NewClip and
 * AddPose, which set up the clip and write its keys. Poses that need a foot on the floor call
 * PlantFeet after setting their leg and hip angles, since it measures those. Each call makes a new
 * clip and caches nothing.
 */
#include "platform/animation/HumanoidClips.h"

#include "platform/animation/HumanoidBones.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace platform {

namespace {

using B = HumanoidBone;

// A pose of the whole skeleton: Euler degrees per bone and the hips' offset from rest.
struct Pose {
    // Bones a pose does not mention stay at zero, which is their rest rotation.
    std::array<Vector3, HumanoidBones::COUNT> euler{};
    Vector3 hipsOffset{0};
    Vector3& operator[](B bone) { return euler[static_cast<int>(bone)]; }
    const Vector3& operator[](B bone) const { return euler[static_cast<int>(bone)]; }
};

// Ankle of one leg relative to the hips joint, in the root's frame, for a pose.
Vector3 Ankle(const Pose& p, B upper, B lower, B foot) {
    // Works up the chain: the shin offset is turned by the knee, the result by the thigh, then by
    // the hips. The foot's own rotation cannot move the ankle, so foot only selects an offset.
    // hipsOffset is left out because PlantFeet solves for it.
    Vector3 inThigh =
        HumanoidBones::RestOffset(lower) + Quat::Euler(p[lower]) * HumanoidBones::RestOffset(foot);
    Vector3 inHips = HumanoidBones::RestOffset(upper) + Quat::Euler(p[upper]) * inThigh;
    return Quat::Euler(p[B::Hips]) * inHips;
}

// Lowers (or raises) the hips so that the lower ankle stands where it does at rest: the
// supporting foot stays on the floor whatever the legs do, and the body bobs by itself.
void PlantFeet(Pose& p) {
    // The resting ankle lies 0.05 + 0.4 + 0.4 = 0.85 below the hips.
    float rest = HumanoidBones::RestOffset(B::LeftUpperLeg).y + HumanoidBones::RestOffset(B::LeftLowerLeg).y +
                 HumanoidBones::RestOffset(B::LeftFoot).y;
    float lowest = std::min(Ankle(p, B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot).y,
                            Ankle(p, B::RightUpperLeg, B::RightLowerLeg, B::RightFoot).y);
    // If bent legs bring the lower ankle to -0.70, the offset is -0.85 + 0.70 = -0.15 and the hips
    // sink by that much. Only y is written, so a sideways shift survives.
    p.hipsOffset.y = rest - lowest;
}

// Which bones a clip keys: everything, or the upper body only (so leg layers stay free).
enum class Keys { FullBody, UpperBody };

// Depends on the same enum range as HumanoidBones::UpperBodyNames, so the keyed bones and the
// attack layer's mask stay in step.
bool Keyed(Keys keys, int bone) {
    if (keys == Keys::FullBody) return true;
    return bone >= static_cast<int>(B::Spine) && bone <= static_cast<int>(B::RightHand);
}

// Keys each covered bone even where the pose leaves it at zero, so the clip actively holds that
// bone at rest. The hips' position is keyed for full-body clips alone, which keeps attacks from
// moving the body.
void AddPose(AnimationClip& clip, float time, const Pose& pose, Keys keys) {
    for (int i = 0; i < HumanoidBones::COUNT; ++i)
        if (Keyed(keys, i)) clip.AddRotationKey(HumanoidBones::NAMES[i], time, pose.euler[i]);
    if (keys == Keys::FullBody) clip.AddPositionKey("Hips", time, pose.hipsOffset);
}

std::shared_ptr<AnimationClip> NewClip(const char* name, float length, bool loop) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->SetLoop(loop);
    // Poses store the hips as an offset, where zero means standing at rest height. Read as an
    // absolute position, zero would put the hips at the root.
    clip->SetPositionMode(ClipPositionMode::OffsetFromRest);
    clip->SetLength(length);
    return clip;
}

// A looping clip sampled from a pose function of the cycle phase (radians) at evenly spaced keys.
std::shared_ptr<AnimationClip> Cycle(const char* name, float period, const std::function<Pose(float)>& at) {
    constexpr int KEYS = 16; // enough that slerp between keys reads as a smooth sine
    auto clip = NewClip(name, period, true);
    for (int k = 0; k < KEYS; ++k) {
        // Keys fall at 0/16 to 15/16 of the period, for example every 0.05 s up to 0.75 s in a 0.8
        // s clip. The end gets no key because it is the same phase as the start. Multiplying by
        // the float first avoids integer division.
        float t = period * k / KEYS;
        AddPose(*clip, t, at(2 * Mathf::PI * k / KEYS), Keys::FullBody);
    }
    // The last key comes before the end, so the length has to be given explicitly to keep the
    // final sixteenth of the cycle.
    clip->SetLength(period);
    return clip;
}

// Fists up in front of the chin.
void Guard(Pose& p) {
    // Negative x swings a hanging limb forward. Positive z moves it toward the right side, so left
    // and right limbs mirror each other by flipping the sign of z.
    p[B::LeftUpperArm] = {-40, 0, -12};
    p[B::LeftLowerArm] = {-110, 0, 0};
    p[B::RightUpperArm] = {-40, 0, 12};
    p[B::RightLowerArm] = {-110, 0, 0};
}

// Knees bent under a lowered body, as in the stance.
void BentLegs(Pose& p, float bendDeg) {
    // The three pitches cancel to keep the soles level: with a bend of 18 they are -18, 32.4 and
    // -14.4, which sum to 0. Changing one factor means adjusting the others.
    p[B::LeftUpperLeg] = {-bendDeg, 0, -4};
    p[B::RightUpperLeg] = {-bendDeg, 0, 4};
    p[B::LeftLowerLeg] = {bendDeg * 1.8f, 0, 0};
    p[B::RightLowerLeg] = {bendDeg * 1.8f, 0, 0};
    p[B::LeftFoot] = {-bendDeg * 0.8f, 0, 0};
    p[B::RightFoot] = {-bendDeg * 0.8f, 0, 0};
}

// WALK and RUN fill these by position, so the order of the fields matters. All are degrees, and
// the leg and arm swings are amplitudes to either side of centre.
struct GaitSettings {
    float legSwingDeg, kneeDeg, armSwingDeg, elbowDeg, leanDeg, twistDeg;
};

// One step cycle: the left leg forward while sin(phase) > 0, the right arm with it.
Pose Gait(float phase, const GaitSettings& g) {
    Pose p;
    float s = std::sin(phase);
    p[B::LeftUpperLeg] = {-g.legSwingDeg * s, 0, 0};
    p[B::RightUpperLeg] = {g.legSwingDeg * s, 0, 0};
    // the knee folds while its leg swings through
    p[B::LeftLowerLeg] = {5 + g.kneeDeg * std::max(0.f, std::sin(phase + 0.6f)), 0, 0};
    // The right knee uses the negative half of the same sine, half a cycle after the left. The 0.6
    // radian lead starts the fold before the thigh passes the middle, and the constant 5 keeps the
    // knee from locking straight; WALK peaks at 45 degrees.
    p[B::RightLowerLeg] = {5 + g.kneeDeg * std::max(0.f, -std::sin(phase + 0.6f)), 0, 0};
    // The ankle takes back 40 percent of the knee's fold.
    p[B::LeftFoot] = {-p[B::LeftLowerLeg].x * 0.4f, 0, 0};
    p[B::RightFoot] = {-p[B::RightLowerLeg].x * 0.4f, 0, 0};
    p[B::LeftUpperArm] = {g.armSwingDeg * s, 0, -8};
    p[B::RightUpperArm] = {-g.armSwingDeg * s, 0, 8};
    p[B::LeftLowerArm] = {-g.elbowDeg, 0, 0};
    p[B::RightLowerArm] = {-g.elbowDeg, 0, 0};
    p[B::Hips] = {0, g.twistDeg * s, 0};
    // The spine cancels the twist of the hips, and the chest then turns half as far the other way,
    // so the shoulders counter the hips. In WALK at s = 1 the yaws are 6, -6 and -3.
    p[B::Spine] = {g.leanDeg, -g.twistDeg * s, 0};
    p[B::Chest] = {g.leanDeg * 0.3f, -g.twistDeg * 0.5f * s, 0};
    // lowest when the feet are apart, twice per cycle
    PlantFeet(p);
    return p;
}

// The lean adds up over spine and chest: 4 + 1.2 = 5.2 degrees for walking and 14 + 4.2 = 18.2 for
// running.
constexpr GaitSettings WALK{25, 40, 22, 20, 4, 6};
constexpr GaitSettings RUN{42, 85, 40, 80, 14, 10};

Pose SideStep(float phase, float side) {
    Pose p;
    float spread = 0.5f + 0.5f * std::sin(phase); // 0 feet together, 1 feet apart
    p[B::RightUpperLeg] = {0, 0, 18 * spread};
    p[B::LeftUpperLeg] = {0, 0, -18 * spread};
    // The left knee bends further while the feet move apart (cosine above 0) and the right knee
    // while they close. Both keep at least 10 degrees.
    p[B::LeftLowerLeg] = {10 + 15 * std::max(0.f, std::cos(phase)), 0, 0};
    p[B::RightLowerLeg] = {10 + 15 * std::max(0.f, -std::cos(phase)), 0, 0};
    Guard(p);
    // side is 1 for right and -1 for left; it changes this lean and the sway below, while the leg
    // motion is the same for both directions.
    p[B::Spine] = {4, 0, -5 * side};
    PlantFeet(p);
    p.hipsOffset.x = 0.03f * side * std::sin(phase);
    return p;
}

std::shared_ptr<AnimationClip> Punch(bool left) {
    const char* name = left ? "LeftPunch" : "RightPunch";
    auto clip = NewClip(name, HumanoidClips::PUNCH_LENGTH, false);
    // One set of numbers serves both arms: side flips the yaw and roll angles, while pitch needs
    // no mirroring.
    const float side = left ? -1.f : 1.f; // mirror factor: +1 for the right arm
    Pose guard;
    Guard(guard);
    guard[B::Spine] = {4, 0, 0};
    // Copying the guard keeps the other arm up while this one strikes.
    Pose out = guard;
    B upper = left ? B::LeftUpperArm : B::RightUpperArm;
    B lower = left ? B::LeftLowerArm : B::RightLowerArm;
    // the arm straight out in front at shoulder height, aimed a little toward the centre line
    out[upper] = {-90, 0, -8 * side};
    out[lower] = {-5, 0, 0};
    // the punching shoulder turns forward (a positive yaw turns the right shoulder back)
    out[B::Chest] = {6, -25 * side, 0};
    out[B::Spine] = {8, -10 * side, 0};
    // Chest and spine turn 35 degrees together and the head turns 20 back, so the face ends 15
    // degrees off forward instead of following the shoulders.
    out[B::Head] = {0, 20 * side, 0};
    Pose hold = out;
    // The elbow relaxes from 5 to 12 degrees after the hit, so the arm lingers near full reach
    // before returning.
    hold[lower] = {-12, 0, 0};
    AddPose(*clip, 0, guard, Keys::UpperBody);
    AddPose(*clip, HumanoidClips::PUNCH_HIT_TIME, out, Keys::UpperBody);
    // This fixed time has to stay between PUNCH_HIT_TIME and PUNCH_LENGTH, or the poses would play
    // in the wrong order.
    AddPose(*clip, 0.2f, hold, Keys::UpperBody);
    AddPose(*clip, HumanoidClips::PUNCH_LENGTH, guard, Keys::UpperBody);
    // The event shares its time with the fully stretched pose, so a change of PUNCH_HIT_TIME moves
    // both together.
    clip->AddEvent(left ? "left_punch" : "right_punch", HumanoidClips::PUNCH_HIT_TIME);
    return clip;
}

// A clip of a few poses at given times.
std::shared_ptr<AnimationClip> Poses(const char* name, float length, bool loop, Keys keys,
                                     std::initializer_list<std::pair<float, Pose>> poses) {
    auto clip = NewClip(name, length, loop);
    for (const auto& [time, pose] : poses)
        AddPose(*clip, time, pose, keys);
    // The last key may come well before the end, as in JumpUp with its single key at 0, so the
    // length cannot be taken from the keys.
    clip->SetLength(length);
    return clip;
}

// bounce runs from -1 to 1 and moves the bend between 14 and 22 degrees; PlantFeet turns that into
// the rise and fall of the body.
Pose Stance(float bounce) {
    Pose p;
    BentLegs(p, 18 + 4 * bounce);
    Guard(p);
    p[B::Spine] = {6, 8, 0};
    p[B::Chest] = {4 * bounce, 6, 0};
    // Spine and chest yaw the trunk 14 degrees, and the head turns 12 back to keep facing nearly
    // forward.
    p[B::Head] = {-4, -12, 0};
    PlantFeet(p);
    return p;
}

} // namespace

std::shared_ptr<AnimationClip> HumanoidClips::Idle() {
    return Cycle("Idle", 2.4f, [](float phase) {
        Pose p;
        float breath = std::sin(phase);
        p[B::Chest] = {-2.5f * breath, 0, 0};
        p[B::Spine] = {1.f * breath, 0, 0};
        p[B::Head] = {1.5f * breath, 0, 0};
        p[B::LeftUpperArm] = {2.f * breath, 0, -6 - 1.5f * breath};
        p[B::RightUpperArm] = {2.f * breath, 0, 6 + 1.5f * breath};
        p[B::LeftLowerArm] = {-10, 0, 0};
        p[B::RightLowerArm] = {-10, 0, 0};
        p[B::LeftUpperLeg] = {0, 0, -3};
        p[B::RightUpperLeg] = {0, 0, 3};
        // The legs do not change over the cycle, so the hips follow the breath directly, by 0.012
        // units up and down.
        p.hipsOffset = {0, 0.012f * breath, 0};
        return p;
    });
}

std::shared_ptr<AnimationClip> HumanoidClips::FightingStance() {
    return Cycle("FightingStance", 0.8f, [](float phase) { return Stance(std::sin(phase)); });
}

std::shared_ptr<AnimationClip> HumanoidClips::Walk() {
    return Cycle("Walk", 0.9f, [](float phase) { return Gait(phase, WALK); });
}

std::shared_ptr<AnimationClip> HumanoidClips::Run() {
    return Cycle("Run", 0.6f, [](float phase) { return Gait(phase, RUN); });
}

std::shared_ptr<AnimationClip> HumanoidClips::WalkBackward() {
    return Cycle("WalkBackward", 0.9f, [](float phase) {
        // Negating the phase runs the walk in reverse, and it still closes into a loop because the
        // gait is periodic.
        Pose p = Gait(-phase, WALK);
        // Tips the spine back instead of forward. This can follow PlantFeet, which ran inside
        // Gait, because the spine does not affect the ankles.
        p[B::Spine].x = -4;
        return p;
    });
}

std::shared_ptr<AnimationClip> HumanoidClips::StrafeRight() {
    return Cycle("StrafeRight", 0.8f, [](float phase) { return SideStep(phase, 1); });
}

std::shared_ptr<AnimationClip> HumanoidClips::StrafeLeft() {
    return Cycle("StrafeLeft", 0.8f, [](float phase) { return SideStep(phase, -1); });
}

std::shared_ptr<AnimationClip> HumanoidClips::LeftPunch() {
    return Punch(true);
}

std::shared_ptr<AnimationClip> HumanoidClips::RightPunch() {
    return Punch(false);
}

std::shared_ptr<AnimationClip> HumanoidClips::MeleeSwing() {
    Pose guard;
    Guard(guard);
    Pose windUp = guard;
    // The arm goes up behind the head, then sweeps 110 degrees down to the strike in 0.12 s, while
    // the chest yaw swings from 18 to -22 to put the body behind it.
    windUp[B::RightUpperArm] = {-165, 0, 10};
    windUp[B::RightLowerArm] = {-50, 0, 0};
    windUp[B::Chest] = {-6, 18, 0};
    Pose strike = guard;
    strike[B::RightUpperArm] = {-55, 0, -10};
    strike[B::RightLowerArm] = {-10, 0, 0};
    strike[B::Chest] = {10, -22, 0};
    strike[B::Spine] = {14, -8, 0};
    return Poses("MeleeSwing", 0.5f, false, Keys::UpperBody,
                 {{0.f, guard}, {0.12f, windUp}, {0.24f, strike}, {0.5f, guard}});
}

std::shared_ptr<AnimationClip> HumanoidClips::Shoot() {
    Pose guard;
    Guard(guard);
    // Starts from the rest pose instead of the guard, so the right elbow is straight while aiming.
    Pose aim;
    aim[B::RightUpperArm] = {-88, 0, -6};
    aim[B::LeftUpperArm] = {-85, 0, 14};
    aim[B::LeftLowerArm] = {-20, 0, 0};
    aim[B::Chest] = {0, -8, 0};
    Pose recoil = aim;
    recoil[B::RightUpperArm] = {-100, 0, -6};
    recoil[B::RightLowerArm] = {-15, 0, 0};
    recoil[B::Chest] = {-5, -8, 0};
    // The recoil kicks the arm up 12 degrees within 0.06 s. Repeating aim at 0.3 settles the arm
    // on target before it returns to guard.
    return Poses("Shoot", 0.5f, false, Keys::UpperBody,
                 {{0.f, guard}, {0.1f, aim}, {0.16f, recoil}, {0.3f, aim}, {0.5f, guard}});
}

std::shared_ptr<AnimationClip> HumanoidClips::Throw() {
    Pose guard;
    Guard(guard);
    Pose windUp = guard;
    // Chest and spine together turn 40 degrees back here and 40 the other way at release, an 80
    // degree swing in 0.1 s.
    windUp[B::RightUpperArm] = {-150, 0, 35};
    windUp[B::RightLowerArm] = {-95, 0, 0};
    windUp[B::Chest] = {-10, 30, 0};
    windUp[B::Spine] = {-6, 10, 0};
    Pose release = guard;
    release[B::RightUpperArm] = {-75, 0, -5};
    release[B::RightLowerArm] = {-5, 0, 0};
    release[B::Chest] = {12, -30, 0};
    release[B::Spine] = {10, -10, 0};
    return Poses("Throw", 0.5f, false, Keys::UpperBody,
                 {{0.f, guard}, {0.15f, windUp}, {0.25f, release}, {0.5f, guard}});
}

std::shared_ptr<AnimationClip> HumanoidClips::Crouch() {
    return Cycle("Crouch", 1.f, [](float phase) {
        Pose p;
        // The bend is constant, so PlantFeet gives the same drop at every phase and only the spine
        // moves, between 20 and 24 degrees. The head tilts back 18 to keep looking ahead.
        BentLegs(p, 65);
        Guard(p);
        p[B::Spine] = {22 + 2 * std::sin(phase), 0, 0};
        p[B::Head] = {-18, 0, 0};
        PlantFeet(p);
        return p;
    });
}

std::shared_ptr<AnimationClip> HumanoidClips::JumpUp() {
    Pose p;
    // PlantFeet is not called because the feet are off the floor, so the hips stay at their rest
    // height. A single key holds this pose for the whole loop, which suits its role as one end of
    // the Airborne blend.
    BentLegs(p, 45);
    p[B::LeftUpperArm] = {-30, 0, -60};
    p[B::RightUpperArm] = {-30, 0, 60};
    p[B::LeftLowerArm] = {-30, 0, 0};
    p[B::RightLowerArm] = {-30, 0, 0};
    p[B::Spine] = {8, 0, 0};
    return Poses("JumpUp", 0.5f, true, Keys::FullBody, {{0.f, p}});
}

std::shared_ptr<AnimationClip> HumanoidClips::FallDown() {
    Pose p;
    p[B::LeftUpperLeg] = {-20, 0, -10};
    p[B::RightUpperLeg] = {5, 0, 10};
    p[B::LeftLowerLeg] = {25, 0, 0};
    p[B::RightLowerLeg] = {15, 0, 0};
    // From hanging straight down, 120 degrees of roll lifts each arm 30 degrees above horizontal.
    // The legs differ on purpose, so the pose is not symmetrical.
    p[B::LeftUpperArm] = {-20, 0, -120};
    p[B::RightUpperArm] = {-20, 0, 120};
    p[B::LeftLowerArm] = {-20, 0, 0};
    p[B::RightLowerArm] = {-20, 0, 0};
    p[B::Spine] = {-6, 0, 0};
    return Poses("FallDown", 0.5f, true, Keys::FullBody, {{0.f, p}});
}

std::shared_ptr<AnimationClip> HumanoidClips::Victory() {
    Pose crouch;
    BentLegs(crouch, 25);
    crouch[B::LeftUpperArm] = {0, 0, -160};
    crouch[B::RightUpperArm] = {0, 0, 160};
    crouch[B::LeftLowerArm] = {-15, 0, 0};
    crouch[B::RightLowerArm] = {-15, 0, 0};
    crouch[B::Head] = {-10, 0, 0};
    // The height is set by hand because planting the feet would cancel the jump.
    crouch.hipsOffset = {0, -0.08f, 0};
    Pose air = crouch;
    // BentLegs overwrites every leg angle copied from crouch, so only the arms, head and hips need
    // setting after it.
    BentLegs(air, 8);
    air[B::LeftUpperArm] = {0, 0, -172};
    air[B::RightUpperArm] = {0, 0, 172};
    air[B::Head] = {-20, 0, 0};
    air.hipsOffset = {0, 0.18f, 0}; // the little jump
    // The crouch returns at 0.6 and matches the first key, leaving a pause of 0.4 s before the
    // next jump.
    return Poses("Victory", 1.f, true, Keys::FullBody, {{0.f, crouch}, {0.3f, air}, {0.6f, crouch}});
}

std::shared_ptr<AnimationClip> HumanoidClips::Fall() {
    Pose a;
    a[B::Spine] = {-18, 0, 0};
    a[B::Head] = {-25, 0, 0};
    a[B::LeftUpperArm] = {-40, 0, -100};
    a[B::RightUpperArm] = {-60, 0, 95};
    a[B::LeftLowerArm] = {-30, 0, 0};
    a[B::RightLowerArm] = {-20, 0, 0};
    a[B::LeftUpperLeg] = {-35, 0, -12};
    a[B::RightUpperLeg] = {-15, 0, 12};
    a[B::LeftLowerLeg] = {40, 0, 0};
    a[B::RightLowerLeg] = {20, 0, 0};
    // b trades the left and right values of a for arms and legs: the thighs go from -35 and -15 to
    // -15 and -35. Alternating the two makes the limbs flail, while spine and head stay as they
    // were.
    Pose b = a;
    b[B::LeftUpperArm] = {-60, 0, -95};
    b[B::RightUpperArm] = {-40, 0, 100};
    b[B::LeftUpperLeg] = {-15, 0, -12};
    b[B::RightUpperLeg] = {-35, 0, 12};
    b[B::LeftLowerLeg] = {20, 0, 0};
    b[B::RightLowerLeg] = {40, 0, 0};
    return Poses("Fall", 1.f, true, Keys::FullBody, {{0.f, a}, {0.5f, b}});
}

std::shared_ptr<AnimationClip> HumanoidClips::GetUpFromFront() {
    // lying face down: the hips tip forward a quarter turn and drop near the ground
    Pose lying;
    lying[B::Hips] = {90, 0, 0};
    // arms out to the sides with the hands turned under, flat enough to stay above the floor
    lying[B::LeftUpperArm] = {0, 0, -30};
    lying[B::RightUpperArm] = {0, 0, 30};
    lying[B::LeftLowerArm] = {-30, 0, 0};
    lying[B::RightLowerArm] = {-30, 0, 0};
    lying[B::Head] = {-30, 0, 0};
    // The hips rest at 0.9, so this leaves them 0.18 above the root.
    lying.hipsOffset = {0, -0.72f, 0};
    Pose kneel;
    // The thighs' -40 cancels the tilt of the hips and leaves them upright, and the 90 degree
    // knees lay the shins flat behind. With the hips at 0.45, the knees come down to about floor
    // level.
    kneel[B::Hips] = {40, 0, 0};
    kneel[B::LeftUpperLeg] = {-40, 0, -5};
    kneel[B::RightUpperLeg] = {-40, 0, 5};
    kneel[B::LeftLowerLeg] = {90, 0, 0};
    kneel[B::RightLowerLeg] = {90, 0, 0};
    kneel[B::LeftUpperArm] = {-50, 0, -10};
    kneel[B::RightUpperArm] = {-50, 0, 10};
    kneel[B::Head] = {-25, 0, 0};
    kneel.hipsOffset = {0, -0.45f, 0};
    Pose squat;
    squat[B::Hips] = {20, 0, 0};
    BentLegs(squat, 70);
    squat[B::Spine] = {15, 0, 0};
    Guard(squat);
    squat.hipsOffset = {0, -0.45f, 0};
    // Straight legs and no hip offset end the clip at standing height with the fists up, close to
    // the stance that Move blends from.
    Pose stand;
    Guard(stand);
    return Poses("GetUpFromFront", 1.2f, false, Keys::FullBody,
                 {{0.f, lying}, {0.4f, kneel}, {0.8f, squat}, {1.2f, stand}});
}

std::shared_ptr<AnimationClip> HumanoidClips::GetUpFromBack() {
    // lying face up: the hips tip back a quarter turn and drop near the ground
    Pose lying;
    lying[B::Hips] = {-90, 0, 0};
    lying[B::LeftUpperArm] = {0, 0, -30};
    lying[B::RightUpperArm] = {0, 0, 30};
    lying.hipsOffset = {0, -0.72f, 0};
    Pose sit; // sitting with the knees up and the feet on the floor
    // Thigh, shin and foot pitches of -120, 80 and 40 sum to 0, which keeps the soles level.
    sit[B::LeftUpperLeg] = {-120, 0, -6};
    sit[B::RightUpperLeg] = {-120, 0, 6};
    sit[B::LeftLowerLeg] = {80, 0, 0};
    sit[B::RightLowerLeg] = {80, 0, 0};
    sit[B::LeftFoot] = {40, 0, 0};
    sit[B::RightFoot] = {40, 0, 0};
    sit[B::LeftUpperArm] = {35, 0, -15};
    sit[B::RightUpperArm] = {35, 0, 15};
    sit[B::Spine] = {10, 0, 0};
    // Puts the hips 0.16 above the root, slightly lower than when lying.
    sit.hipsOffset = {0, -0.74f, 0};
    Pose squat;
    // Uses the same squat and stand as GetUpFromFront, so both ways of rising finish alike; a
    // change to one should be made in the other.
    squat[B::Hips] = {20, 0, 0};
    BentLegs(squat, 70);
    squat[B::Spine] = {15, 0, 0};
    Guard(squat);
    squat.hipsOffset = {0, -0.45f, 0};
    Pose stand;
    Guard(stand);
    return Poses("GetUpFromBack", 1.2f, false, Keys::FullBody,
                 {{0.f, lying}, {0.4f, sit}, {0.8f, squat}, {1.2f, stand}});
}

std::shared_ptr<AnimationClip> HumanoidClips::OneLegHop() {
    return Cycle("OneLegHop", 0.5f, [](float phase) {
        Pose p;
        // Runs from 0 at landing to 1 at the top of the hop.
        float up = 0.5f + 0.5f * std::sin(phase);
        p[B::LeftUpperLeg] = {-35, 0, -5};
        p[B::LeftLowerLeg] = {70, 0, 0};
        // The right leg does the hopping while the left stays folded. It is bent at up = 0 and
        // straight at up = 1, and its pitches of -20, 35 and -15 again sum to 0 for a level sole.
        p[B::RightUpperLeg] = {-20 * (1 - up), 0, 2};
        p[B::RightLowerLeg] = {35 * (1 - up), 0, 0};
        p[B::RightFoot] = {-15 * (1 - up), 0, 0};
        // Moves the hips from -0.05 to 0.02. PlantFeet is not used, since it would pin the foot to
        // the floor and remove the hop.
        p.hipsOffset = {0, 0.07f * up - 0.05f, 0};
        return p;
    });
}

} // namespace platform
