/*
 * Assembles an animator controller from declared parameters, three layers of states and the
 * transitions between them. Create declares the parameters first and then adds the base, attack
 * and legs layers in that order; Shared keeps one finished result for the whole program. Blend
 * trees and conditions refer to parameters by string, so a name used in a layer has to match one
 * declared in Create.
 */
#include "platform/animation/FighterAnimatorController.h"

#include "platform/animation/HumanoidBones.h"
#include "platform/animation/HumanoidClips.h"

namespace platform {

namespace {

// cross-fade times in seconds: quick for attacks so the fist lands on time, softer for the body
constexpr float ATTACK_FADE = 0.05f;
constexpr float ATTACK_RELEASE_FADE = 0.1f;
constexpr float BODY_FADE = 0.2f;
constexpr float AIR_FADE = 0.12f;

void AddBaseLayer(AnimatorController& c) {
    const int layer = c.AddLayer("Base Layer");

    // Direction is x and Velocity is y. At Direction 0 and Velocity 0.375, halfway between stance
    // and walk, those two clips get 0.5 each and the others get 0.
    auto move = std::make_shared<BlendTree>(BlendTreeType::FreeformCartesian2D, "Direction", "Velocity");
    move->AddChild(HumanoidClips::FightingStance(), Vector2(0, 0));
    move->AddChild(HumanoidClips::Walk(), Vector2(0, 0.75f));
    move->AddChild(HumanoidClips::Run(), Vector2(0, 1.5f));
    move->AddChild(HumanoidClips::StrafeRight(), Vector2(0.5f, 0.75f));
    move->AddChild(HumanoidClips::StrafeLeft(), Vector2(-0.5f, 0.75f));
    // One clip sits at both ends because Direction 1 and -1 both mean walking backwards; the two
    // children share the same object.
    auto back = HumanoidClips::WalkBackward();
    move->AddChild(back, Vector2(1, 0.75f));
    move->AddChild(back, Vector2(-1, 0.75f));
    c.AddState(layer, "Move", std::shared_ptr<const BlendTree>(move));

    c.AddState(layer, "Idle", HumanoidClips::Idle());
    c.AddState(layer, "Crouch", HumanoidClips::Crouch());
    // A Jump of 0 mixes both poses equally, and speeds beyond -3 or 3 hold the pure end pose.
    auto air = std::make_shared<BlendTree>(BlendTreeType::Simple1D, "Jump");
    air->AddChild(HumanoidClips::FallDown(), -3.f);
    air->AddChild(HumanoidClips::JumpUp(), 3.f);
    c.AddState(layer, "Airborne", std::shared_ptr<const BlendTree>(air));
    c.AddState(layer, "Victory", HumanoidClips::Victory());
    c.AddState(layer, "Fall", HumanoidClips::Fall());
    c.AddState(layer, "GetUpFromFront", HumanoidClips::GetUpFromFront());
    c.AddState(layer, "GetUpFromBack", HumanoidClips::GetUpFromBack());
    c.SetDefaultState(layer, "Move");

    c.AddTransition(layer, "Idle", "Move", BODY_FADE).Greater("Velocity", 0.1f);
    c.AddTransition(layer, "Idle", "Airborne", AIR_FADE).IfNot("OnGround");
    c.AddTransition(layer, "Move", "Airborne", AIR_FADE).IfNot("OnGround");
    c.AddTransition(layer, "Move", "Crouch", BODY_FADE).If("Crouch");
    c.AddTransition(layer, "Crouch", "Airborne", AIR_FADE).IfNot("OnGround");
    c.AddTransition(layer, "Crouch", "Move", BODY_FADE).IfNot("Crouch");
    c.AddTransition(layer, "Airborne", "Move", AIR_FADE).If("OnGround");
    c.AddTransition(layer, "Victory", "Move", BODY_FADE).IfNot("Victory");
    // The get-ups leave on exit time with no parameter test, so changes in Velocity or OnGround do
    // not cut them short.
    c.AddTransition(layer, "GetUpFromFront", "Move", BODY_FADE).ExitTime(0.9f);
    c.AddTransition(layer, "GetUpFromBack", "Move", BODY_FADE).ExitTime(0.9f);
    // Victory can be entered from any state of this layer and is left once the bool is cleared, so
    // the flag has to stay set for as long as the pose should last.
    c.AddAnyStateTransition(layer, "Victory", 0.3f).If("Victory");
}

void AddAttackLayer(AnimatorController& c) {
    // The mask covers the spine to the right hand, the same bones that the punch, swing, shot and
    // throw clips key, which leaves hips and legs to the other layers.
    const int layer = c.AddLayer("Attack", 1.f, HumanoidBones::UpperBodyNames());
    c.AddEmptyState(layer, "Empty");
    c.AddState(layer, "Punch1", HumanoidClips::LeftPunch());
    c.AddState(layer, "Punch2", HumanoidClips::RightPunch());
    auto attack = std::make_shared<BlendTree>(BlendTreeType::Simple1D, "AttackType");
    // The four clips sit a third apart, so an AttackType exactly on a threshold plays one clip
    // alone, while 0.5 would mix swing and shot equally.
    attack->AddChild(HumanoidClips::RightPunch(), 0.f);
    attack->AddChild(HumanoidClips::MeleeSwing(), 1.f / 3.f);
    attack->AddChild(HumanoidClips::Shoot(), 2.f / 3.f);
    attack->AddChild(HumanoidClips::Throw(), 1.f);
    c.AddState(layer, "Attack", std::shared_ptr<const BlendTree>(attack));

    // Each string names both a state and its trigger, so renaming one means renaming the trigger
    // in Create too.
    for (const char* name : {"Punch1", "Punch2", "Attack"}) {
        c.AddAnyStateTransition(layer, name, ATTACK_FADE).If(name);
        c.AddTransition(layer, name, "Empty", ATTACK_RELEASE_FADE).ExitTime(0.85f);
    }
}

void AddLegsLayer(AnimatorController& c) {
    std::vector<std::string> mask = HumanoidBones::LegNames();
    // LegNames leaves out the hips, but the hop clip moves them, so they have to be added to the
    // mask.
    mask.emplace_back("Hips");
    const int layer = c.AddLayer("Legs", 1.f, std::move(mask));
    c.AddEmptyState(layer, "TwoLegs");
    c.AddState(layer, "OneLeg", HumanoidClips::OneLegHop());
    // 1.5 lies midway between the leg counts 2 and 1, so neither test depends on exact float
    // equality.
    c.AddTransition(layer, "TwoLegs", "OneLeg", BODY_FADE).Less("Legs", 1.5f);
    c.AddTransition(layer, "OneLeg", "TwoLegs", BODY_FADE).Greater("Legs", 1.5f);
}

} // namespace

std::shared_ptr<AnimatorController> FighterAnimatorController::Create() {
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("Velocity");
    c->AddFloat("Direction");
    c->AddFloat("Jump");
    c->AddFloat("AttackType");
    // Legs starts at 2 and OnGround at true so that a new fighter does not slip into OneLeg or
    // Airborne before the game sets any parameter.
    c->AddFloat("Legs", 2.f);
    c->AddBool("OnGround", true);
    c->AddBool("Crouch");
    c->AddBool("Victory");
    c->AddTrigger("Attack");
    c->AddTrigger("Punch1");
    c->AddTrigger("Punch2");
    // The order of these calls decides the layer indices, which must match BASE_LAYER,
    // ATTACK_LAYER and LEGS_LAYER.
    AddBaseLayer(*c);
    AddAttackLayer(*c);
    AddLegsLayer(*c);
    return c;
}

std::shared_ptr<const AnimatorController> FighterAnimatorController::Shared() {
    // A function-local static is initialised once, even with several threads calling, and the
    // const pointer keeps users from editing the controller they share.
    static const std::shared_ptr<const AnimatorController> shared = Create();
    return shared;
}

} // namespace platform
