// The arena level templates: "Arenas/<id>" for every arena of the catalogue and for the
// tutorial level, built from the arena looks file. A level is centred on the world origin with
// its floor's top at height 0: floor (Ground layer), a rim whose walls stand well above the
// visible rim so fighters cannot walk or get knocked off, obstacles (Obstacle layer) and the
// fighters' spawners. A look that is missing or broken still gives a plain square floor.

#include "content/Content.h"
#include "items/ArenaItem.h"
#include "items/ArenaLook.h"
#include "items/HexColor.h"
#include "items/ItemDefine.h"
#include "match/FallGuard.h"
#include "match/Level.h"
#include "match/PlayerSpawner.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace platform;

namespace {

constexpr int GROUND_LAYER = 11;
constexpr int OBSTACLE_LAYER = 12;
// The floor is a slab this thick under height 0.
constexpr float FLOOR_THICKNESS = 0.5f;
// Thickness of the rim's wall segments.
constexpr float RIM_THICKNESS = 0.4f;
// The rim's colliders stand this high above the floor: above a fighter's head (1.6 m) and out
// of reach of a walking body's step-up, whatever the visible rim's height.
constexpr float WALL_HEIGHT = 2.6f;
// Segments of a round rim.
constexpr int ROUND_SEGMENTS = 32;
constexpr Color FALLBACK_COLOR = Color::Hex(0xb0b0b0);

Color ParseColor(const std::string& text, const std::string& arenaId) {
    if (std::optional<Color> c = HexColor::Parse(text)) return *c;
    Log::Warning("CONTENT: arena " + arenaId + " has a colour that is not #RRGGBB: '" + text + "'");
    return FALLBACK_COLOR;
}

Material Surface(const Color& color) { return Material::Lit(color); }

// The points of a prism with `sides` corners at `radius`, from y0 to y1, in the layout of the
// engine's faceted cylinders (corner 0 on +z).
std::vector<Vector3> PrismPoints(int sides, float radius, float y0, float y1) {
    std::vector<Vector3> points;
    for (int s = 0; s < sides; ++s) {
        const float a = 2.f * Mathf::PI * static_cast<float>(s) / static_cast<float>(sides);
        points.push_back({radius * std::sin(a), y0, radius * std::cos(a)});
        points.push_back({radius * std::sin(a), y1, radius * std::cos(a)});
    }
    return points;
}

GameObject* AddPart(GameObject& parent, const std::string& name, int layer, const Vector3& position, float yawDegrees) {
    GameObject* part = parent.AddChild(name);
    part->SetLayer(layer);
    part->GetTransform()->SetLocalPosition(position);
    part->GetTransform()->SetLocalRotation(Quat::Euler(0.f, yawDegrees, 0.f));
    return part;
}

MeshRenderer* AddMesh(GameObject& part, const PrimitiveMesh& mesh, const Color& color) {
    auto* renderer = part.AddComponent<MeshRenderer>();
    renderer->SetMesh(mesh);
    renderer->SetMaterial(Surface(color));
    return renderer;
}

// ---- floor ------------------------------------------------------------------------------------

void AddFloor(GameObject& root, const ArenaLook& look, const Color& color) {
    const float size = look.sizeUnits, radius = look.sizeUnits * 0.5f;
    const Vector3 centre{0.f, -FLOOR_THICKNESS * 0.5f, 0.f};
    if (look.floorShape == "round") {
        // a true cylinder: its contacts cost the same as a box's, where a many-sided hull's grow
        // with its corners
        GameObject* floor = AddPart(root, "Floor", GROUND_LAYER, centre, 0.f);
        AddMesh(*floor, PrimitiveMesh::Cylinder(FLOOR_THICKNESS, radius), color)->SetCastShadows(false);
        auto* collider = floor->AddComponent<CylinderCollider>();
        collider->SetRadius(radius);
        collider->SetHeight(FLOOR_THICKNESS);
        return;
    }
    if (look.floorShape == "hexagonal") {
        // the engine's faceted cylinder has a corner on +z; a quarter turn puts it on +x
        GameObject* floor = AddPart(root, "Floor", GROUND_LAYER, centre, 90.f);
        AddMesh(*floor, PrimitiveMesh::Cylinder(FLOOR_THICKNESS, radius, 6), color)->SetCastShadows(false);
        floor->AddComponent<MeshCollider>()->SetPoints(
            PrismPoints(6, radius, -FLOOR_THICKNESS * 0.5f, FLOOR_THICKNESS * 0.5f));
        return;
    }
    GameObject* floor = AddPart(root, "Floor", GROUND_LAYER, centre, 0.f);
    floor->GetTransform()->SetLocalScale({size, FLOOR_THICKNESS, size});
    AddMesh(*floor, PrimitiveMesh::Box(), color)->SetCastShadows(false);
    floor->AddComponent<BoxCollider>();
}

// ---- rim --------------------------------------------------------------------------------------

// One straight piece of the rim: its outward normal at `normalDegrees` from +x toward +z, its
// inner face `inner` from the centre, `length` long.
void AddRimSegment(GameObject& root, int index, float normalDegrees, float inner, float length, float rimHeight,
                   const Color& color) {
    const float a = Mathf::Deg2Rad * normalDegrees;
    const Vector3 normal{std::cos(a), 0.f, std::sin(a)};
    const float yaw = Mathf::Rad2Deg * std::atan2(normal.x, normal.z); // local +z along the normal
    const Vector3 at = normal * (inner + RIM_THICKNESS * 0.5f) + Vector3(0.f, rimHeight * 0.5f, 0.f);
    GameObject* segment = AddPart(root, "Rim " + std::to_string(index), OBSTACLE_LAYER, at, yaw);
    segment->GetTransform()->SetLocalScale({length, rimHeight, RIM_THICKNESS});
    AddMesh(*segment, PrimitiveMesh::Box(), color);
    // the collider, in the scaled box's units: as tall as the wall, its foot on the floor
    const float k = WALL_HEIGHT / rimHeight;
    auto* wall = segment->AddComponent<BoxCollider>();
    wall->SetSize({1.f, k, 1.f});
    wall->SetCenter({0.f, (k - 1.f) * 0.5f, 0.f});
}

void AddRim(GameObject& root, const ArenaLook& look, const Color& color) {
    const float rimHeight = std::max(look.rimHeightUnits, 0.05f);
    const float half = look.sizeUnits * 0.5f;
    if (look.floorShape == "round") {
        // straight pieces around the circle, long enough to close the gaps at their outer corners
        const float length = 2.f * (half + RIM_THICKNESS) * std::tan(Mathf::PI / ROUND_SEGMENTS);
        for (int i = 0; i < ROUND_SEGMENTS; ++i)
            AddRimSegment(root, i, 360.f * static_cast<float>(i) / ROUND_SEGMENTS, half, length, rimHeight, color);
    } else if (look.floorShape == "hexagonal") {
        // corners on the x axis: the flat sides face 30, 90, 150... degrees; each side is as long
        // as the corner radius, plus what closes the corners
        const float apothem = half * std::sqrt(3.f) * 0.5f;
        const float length = half + 2.f * RIM_THICKNESS * std::tan(Mathf::PI / 6.f);
        for (int i = 0; i < 6; ++i) AddRimSegment(root, i, 30.f + 60.f * static_cast<float>(i), apothem, length, rimHeight, color);
    } else {
        const float length = look.sizeUnits + 2.f * RIM_THICKNESS;
        for (int i = 0; i < 4; ++i) AddRimSegment(root, i, 90.f * static_cast<float>(i), half, length, rimHeight, color);
    }
}

// ---- obstacles --------------------------------------------------------------------------------

// The radius of the obstacle's footprint on the floor (a box's half diagonal).
float FootprintRadius(const ArenaObstacle& o) {
    if (o.shape == "box") return 0.5f * std::sqrt(o.width * o.width + o.depth * o.depth);
    return 0.5f * o.width;
}

void AddObstacle(GameObject& root, Level& level, int index, const ArenaObstacle& o, const std::string& arenaId) {
    const Color color = ParseColor(o.color, arenaId);
    const float width = std::max(o.width, 0.1f), height = std::max(o.height, 0.1f), depth = std::max(o.depth, 0.1f);
    const std::string name = "Obstacle " + std::to_string(index);
    std::string shape = o.shape;
    if (!ArenaLook::IsKnownObstacleShape(shape)) {
        Log::Warning("CONTENT: arena " + arenaId + " has an obstacle of unknown shape '" + shape + "'; built as a box");
        shape = "box";
    }
    if (shape == "cylinder") {
        GameObject* part = AddPart(root, name, OBSTACLE_LAYER, {o.x, height * 0.5f, o.z}, o.rotationDegrees);
        AddMesh(*part, PrimitiveMesh::Cylinder(height, width * 0.5f), color);
        auto* collider = part->AddComponent<CylinderCollider>();
        collider->SetRadius(width * 0.5f);
        collider->SetHeight(height);
    } else if (shape == "sphere") {
        // a ball of the obstacle's width whose top is at its height (sunk into the floor when lower)
        GameObject* part = AddPart(root, name, OBSTACLE_LAYER, {o.x, height - width * 0.5f, o.z}, o.rotationDegrees);
        part->GetTransform()->SetLocalScale(Vector3(width));
        AddMesh(*part, PrimitiveMesh::Sphere(), color);
        part->AddComponent<SphereCollider>();
    } else {
        GameObject* part = AddPart(root, name, OBSTACLE_LAYER, {o.x, height * 0.5f, o.z}, o.rotationDegrees);
        part->GetTransform()->SetLocalScale({width, height, depth});
        AddMesh(*part, PrimitiveMesh::Box(), color);
        part->AddComponent<BoxCollider>();
    }
    level.keepOuts.push_back({o.x, o.z, FootprintRadius({shape, o.x, o.z, width, height, depth, 0.f, o.color})});
}

// ---- spawners ---------------------------------------------------------------------------------

void AddSpawners(GameObject& root, const ArenaLook& look) {
    int index = 0;
    for (const ArenaLook::Spawner& s : look.spawners) {
        if (s.type != "player" && s.type != "enemy")
            Log::Warning("CONTENT: arena " + look.id + " has a spawner of unknown type '" + s.type + "'; used as a bot's");
        GameObject* part = AddPart(root, (s.IsPlayer() ? "Player Spawner " : "Enemy Spawner ") + std::to_string(index++),
                                   0, {s.x, 0.f, s.z}, s.yawDegrees);
        auto* spawner = part->AddComponent<PlayerSpawner>();
        spawner->type = s.IsPlayer() ? PlayerSpawner::PlayerType::Player : PlayerSpawner::PlayerType::Enemy;
        spawner->skin = s.skin;
    }
}

std::unique_ptr<GameObject> BuildArena(const std::string& arenaId) {
    // a missing look (logged by the loader) or a broken field still gives a plain square floor
    ArenaLook look = ArenaLook::Find(arenaId).value_or(ArenaLook{});
    look.id = arenaId;
    if (!ArenaLook::IsKnownFloorShape(look.floorShape)) {
        Log::Warning("CONTENT: arena " + arenaId + " has an unknown floor shape '" + look.floorShape + "'; built square");
        look.floorShape = "square";
    }
    if (!(look.sizeUnits >= 4.f)) {
        Log::Warning("CONTENT: arena " + arenaId + " is too small (" + std::to_string(look.sizeUnits) + "); built 10 wide");
        look.sizeUnits = 10.f;
    }

    auto root = GameObject::CreateTemplate(arenaId);
    auto* level = root->AddComponent<Level>();
    level->size = {look.sizeUnits, look.sizeUnits};
    level->arenaId = arenaId;
    level->floorShape = look.floorShape;
    level->backgroundColor = ParseColor(look.backgroundColor, arenaId);
    level->fogColor = ParseColor(look.fogColor, arenaId);
    root->AddComponent<FallGuard>();

    AddFloor(*root, look, ParseColor(look.floorColor, arenaId));
    AddRim(*root, look, ParseColor(look.rimColor, arenaId));
    int index = 0;
    for (const ArenaObstacle& o : look.obstacles) AddObstacle(*root, *level, index++, o, arenaId);
    AddSpawners(*root, look);
    return root;
}

} // namespace

void RegisterArenaTemplates() {
    // every arena with a look, every arena of the catalogue (a plain floor when it has no look)
    // and the tutorial level, in the catalogue's template folder
    std::optional<ItemDefine> define = ItemDefine::Load("ArenaItem");
    const std::string folder = define && !define->templateFolder.empty() ? define->templateFolder : "Arenas";
    std::set<std::string> ids{ArenaItem::TUTORIAL_LEVEL};
    for (const ArenaLook& look : ArenaLook::LoadAll()) ids.insert(look.id);
    if (define) ids.insert(define->list.begin(), define->list.end());
    for (const std::string& id : ids) {
        if (id.empty()) continue;
        Resources::RegisterTemplate(folder + "/" + id, [id] { return BuildArena(id); });
    }
}
