/*
 * Turns an outfit id into a set of colours, and that set into primitive meshes hung on a
 * skeleton's bones. LookOfOutfit starts from FighterLook's defaults and replaces what the outfit
 * data supplies. AddFighterMeshes takes the finished look, asks its callback for one bone object
 * at a time and adds children there through Part, with AddFeature shaping the head last. The two
 * steps share no state; the caller carries the look between them.
 */
#include "content/FighterMeshes.h"

#include "items/HexColor.h"
#include "items/OutfitLook.h"
#include "platform/render/Render.h"

using namespace platform;

namespace {

// Boots and eyes stay dark whatever the outfit.
constexpr Color BOOT = Color::Hex(0x3d3b4f);
constexpr Color EYE = Color::Hex(0x1d1b26);

// One bone's object and a running number for the meshes hung on it. The bone may be null, and Add
// uses it directly, so test bone before calling Add.
struct Part {
    GameObject* bone;
    int layer;
    int count = 0;
    MeshRenderer* Add(const PrimitiveMesh& mesh, const Color& color, const Vector3& position,
                      const Vector3& scale = Vector3(1), const Quaternion& rotation = Quat::Identity()) {
        // The number keeps sibling names apart: a bone object named "Head" gets "HeadMesh0", then
        // "HeadMesh1". It lives in this Part, so a second Part for the same bone would start at 0
        // again and repeat names.
        GameObject* go = bone->AddChild(bone->Name() + "Mesh" + std::to_string(count++));
        go->SetLayer(layer);
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalRotation(rotation);
        go->GetTransform()->SetLocalScale(scale);
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetMaterial(Material::Lit(color));
        return renderer;
    }
};

// Takes the head's Part by reference so that numbering goes on after the skull and two eyes, from
// 3. A name without a branch, such as "none", adds nothing.
void AddFeature(Part& head, const FighterLook& look) {
    const std::string& f = look.feature;
    if (f == "hat") {
        head.Add(PrimitiveMesh::Cylinder(0.04f, 0.36f), look.featureColor, {0, 0.42f, 0});
        head.Add(PrimitiveMesh::Cylinder(0.24f, 0.22f), look.featureColor, {0, 0.56f, 0});
    } else if (f == "helmet") {
        head.Add(PrimitiveMesh::Sphere(), look.featureColor, {0, 0.26f, -0.02f}, Vector3(0.6f, 0.5f, 0.62f));
        head.Add(PrimitiveMesh::Box(), look.featureColor, {0, 0.2f, 0.27f}, Vector3(0.5f, 0.06f, 0.05f));
    } else if (f == "ears") {
        // Ears take the body colour, so featureColor has no effect on them.
        head.Add(PrimitiveMesh::Sphere(), look.body, {-0.2f, 0.45f, 0}, Vector3(0.16f, 0.2f, 0.08f));
        head.Add(PrimitiveMesh::Sphere(), look.body, {0.2f, 0.45f, 0}, Vector3(0.16f, 0.2f, 0.08f));
    } else if (f == "crest") {
        head.Add(PrimitiveMesh::Box(), look.featureColor, {0, 0.5f, -0.02f}, Vector3(0.06f, 0.16f, 0.42f));
    } else if (f == "cape-plate" || f == "plate") {
        // Both names give the same plate. It sits below the head bone's origin but is still a
        // child of the head, so it turns with the head and not the chest.
        head.Add(PrimitiveMesh::Box(), look.featureColor, {0, -0.12f, -0.12f}, Vector3(0.62f, 0.08f, 0.3f));
    } else if (f == "horns") {
        head.Add(PrimitiveMesh::Cone(0.18f, 0.06f), look.featureColor, {-0.16f, 0.46f, 0}, Vector3(1), Quat::Euler(0, 0, 20));
        head.Add(PrimitiveMesh::Cone(0.18f, 0.06f), look.featureColor, {0.16f, 0.46f, 0}, Vector3(1), Quat::Euler(0, 0, -20));
    } else if (f == "crown") {
        head.Add(PrimitiveMesh::Cylinder(0.1f, 0.2f, 8), look.featureColor, {0, 0.47f, 0});
        for (int i = 0; i < 4; ++i) {
            // The points stand a quarter turn apart, at about 0.4, 1.97, 3.54 and 5.11 radians;
            // the 0.4 offset keeps them off the X and Z axes, so none is dead centre over the
            // face.
            float a = i * Mathf::PI * 0.5f + 0.4f;
            head.Add(PrimitiveMesh::Cone(0.1f, 0.04f), look.featureColor, {std::cos(a) * 0.17f, 0.56f, std::sin(a) * 0.17f});
        }
    } else if (f == "antenna") {
        head.Add(PrimitiveMesh::Cylinder(0.22f, 0.015f), look.featureColor, {0, 0.52f, 0});
        head.Add(PrimitiveMesh::Sphere(), look.body, {0, 0.65f, 0}, Vector3(0.09f));
    }
}

} // namespace

// A null bone drops only its own meshes. Each call adds new children and removes none, so a second
// call on the same bones would double the fighter's meshes.
void AddFighterMeshes(const std::function<GameObject*(HumanoidBone)>& boneObject, const FighterLook& look, int layer) {
    auto part = [&](HumanoidBone bone) { return Part{boneObject(bone), layer}; };
    // A quarter turn about Z lays an upright capsule sideways, for the hips and the collar.
    const Quaternion alongX = Quat::Euler(0, 0, 90);

    // Torso: the pelvis in the trousers' colour, a bean-shaped body above it.
    if (Part hips = part(HumanoidBone::Hips); hips.bone)
        hips.Add(PrimitiveMesh::Capsule(0.44f, 0.17f), look.second, {0, 0.02f, 0}, Vector3(1), alongX);
    if (Part spine = part(HumanoidBone::Spine); spine.bone)
        spine.Add(PrimitiveMesh::Capsule(0.4f, 0.22f), look.body, {0, 0.1f, 0});
    if (Part chest = part(HumanoidBone::Chest); chest.bone) {
        chest.Add(PrimitiveMesh::Capsule(0.42f, 0.27f), look.body, {0, 0.1f, 0});
        chest.Add(PrimitiveMesh::Capsule(0.5f, 0.08f), look.second, {0, 0.26f, 0}, Vector3(1), alongX); // collar
    }

    // A big round head with two eyes on the +Z face.
    if (Part head = part(HumanoidBone::Head); head.bone) {
        head.Add(PrimitiveMesh::Sphere(), look.skin, {0, 0.2f, 0}, Vector3(0.52f));
        head.Add(PrimitiveMesh::Sphere(), EYE, {-0.09f, 0.23f, 0.235f}, Vector3(0.07f, 0.09f, 0.04f));
        head.Add(PrimitiveMesh::Sphere(), EYE, {0.09f, 0.23f, 0.235f}, Vector3(0.07f, 0.09f, 0.04f));
        AddFeature(head, look);
    }

    // Arms: sleeves in the body colour, bare forearms, mitten gloves.
    for (HumanoidBone upper : {HumanoidBone::LeftUpperArm, HumanoidBone::RightUpperArm})
        if (Part p = part(upper); p.bone) p.Add(PrimitiveMesh::Capsule(0.3f, 0.085f), look.body, {0, -0.12f, 0});
    // Limb meshes are centred below their bone's origin, so they swing about that origin when the
    // bone turns.
    for (HumanoidBone lower : {HumanoidBone::LeftLowerArm, HumanoidBone::RightLowerArm})
        if (Part p = part(lower); p.bone) p.Add(PrimitiveMesh::Capsule(0.27f, 0.075f), look.skin, {0, -0.11f, 0});
    for (HumanoidBone hand : {HumanoidBone::LeftHand, HumanoidBone::RightHand})
        if (Part p = part(hand); p.bone) p.Add(PrimitiveMesh::Sphere(), look.glove, {0, -0.06f, 0.01f}, Vector3(0.21f, 0.2f, 0.2f));

    // Legs: short trouser legs and round boots pointing forward.
    for (HumanoidBone upper : {HumanoidBone::LeftUpperLeg, HumanoidBone::RightUpperLeg})
        if (Part p = part(upper); p.bone) p.Add(PrimitiveMesh::Capsule(0.42f, 0.1f), look.second, {0, -0.2f, 0});
    for (HumanoidBone lower : {HumanoidBone::LeftLowerLeg, HumanoidBone::RightLowerLeg})
        if (Part p = part(lower); p.bone) p.Add(PrimitiveMesh::Capsule(0.4f, 0.09f), look.second, {0, -0.2f, 0});
    for (HumanoidBone foot : {HumanoidBone::LeftFoot, HumanoidBone::RightFoot})
        if (Part p = part(foot); p.bone) p.Add(PrimitiveMesh::Sphere(), BOOT, {0, 0.02f, 0.06f}, Vector3(0.2f, 0.13f, 0.3f));
}

FighterLook LookOfOutfit(const std::string& outfitId, bool isPlayer) {
    FighterLook look;
    // Set before the lookup, so a fighter with no outfit data still wears its side's gloves.
    look.glove = isPlayer ? PLAYER_GLOVE : BOT_GLOVE;
    auto data = OutfitLook::Find(outfitId);
    if (!data) {
        Log::Warning("FIGHTER: no look for outfit '" + outfitId + "'; dressing it plainly");
        return look;
    }
    // Each colour falls back alone: if bodyColor does not parse, body keeps its default while
    // second and featureColor still come from the data. Skin is not read from the data.
    look.body = HexColor::Parse(data->bodyColor).value_or(look.body);
    look.second = HexColor::Parse(data->secondColor).value_or(look.second);
    look.featureColor = HexColor::Parse(data->featureColor).value_or(look.featureColor);
    look.feature = data->feature;
    return look;
}
