#include "match/Level.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace platform;

namespace {
// A fighter's walking body is 0.3 m in radius and its arms reach about a metre: places closer
// than this to one another start a match in a clinch.
constexpr float MIN_SEPARATION_UNITS = 1.2f;
// Keeps spawned fighters off the rim.
constexpr float EDGE_MARGIN_UNITS = 1.0f;
// Keeps spawned fighters out of the obstacles' sides.
constexpr float OBSTACLE_CLEARANCE_UNITS = 0.6f;
// Candidate places: rings at these fractions of the half size, RING_STEPS places per ring.
constexpr float RING_FRACTIONS[] = {0.62f, 0.4f, 0.78f, 0.22f, 0.9f};
constexpr int RING_STEPS = 24;
} // namespace

bool Level::OnFloor(float x, float z, float marginUnits) const {
    const float half = size.x * 0.5f - marginUnits;
    if (half <= 0.f) return false;
    const float ax = std::abs(x), az = std::abs(z);
    if (floorShape == "round") return x * x + z * z <= half * half;
    if (floorShape == "hexagonal") {
        // corners on the x axis at `half`; flat sides at half * sqrt(3)/2 from the centre
        const float root3 = std::sqrt(3.f);
        return az <= half * root3 * 0.5f && root3 * ax + az <= root3 * half;
    }
    const float halfDeep = size.y * 0.5f - marginUnits;
    return ax <= half && az <= halfDeep;
}

bool Level::IsFree(float x, float z, float marginUnits, float clearanceUnits) const {
    if (!OnFloor(x, z, marginUnits)) return false;
    for (const KeepOut& k : keepOuts) {
        const float dx = x - k.x, dz = z - k.z, reach = k.radiusUnits + clearanceUnits;
        if (dx * dx + dz * dz < reach * reach) return false;
    }
    return true;
}

float Level::FloorWorldHeight() const { return GetTransform()->Position().y + floorHeight; }

std::vector<PlayerSpawner*> Level::Spawners() const {
    return GetGameObject()->GetComponentsInChildren<PlayerSpawner>(true);
}

std::vector<Level::SpawnPoint> Level::SpawnPoints(int count) const {
    std::vector<SpawnPoint> out;
    if (count <= 0) return out;
    const Vector3 origin = GetTransform()->Position();

    // places already taken: the spawners of the level, on the floor plane around the origin
    std::vector<Vector2> taken;
    for (PlayerSpawner* spawner : Spawners()) {
        const Vector3 p = spawner->GetTransform()->Position() - origin;
        taken.push_back({p.x, p.z});
    }

    // free candidates on rings around the centre, each ring turned a little against the last
    std::vector<Vector2> candidates;
    const float half = std::max(size.x, size.y) * 0.5f;
    int ring = 0;
    for (float fraction : RING_FRACTIONS) {
        for (int step = 0; step < RING_STEPS; ++step) {
            const float angle = Mathf::Deg2Rad * (360.f * static_cast<float>(step) / RING_STEPS + 7.5f * ring);
            const Vector2 c{std::sin(angle) * half * fraction, std::cos(angle) * half * fraction};
            if (IsFree(c.x, c.y, EDGE_MARGIN_UNITS, OBSTACLE_CLEARANCE_UNITS)) candidates.push_back(c);
        }
        ++ring;
    }

    // the farthest candidate from everything taken, one at a time (ties: the first one)
    while (static_cast<int>(out.size()) < count) {
        int best = -1;
        float bestDistance = -1.f;
        for (size_t i = 0; i < candidates.size(); ++i) {
            float nearest = std::numeric_limits<float>::max();
            for (const Vector2& t : taken) nearest = std::min(nearest, glm::length(candidates[i] - t));
            if (nearest > bestDistance) {
                bestDistance = nearest;
                best = static_cast<int>(i);
            }
        }
        if (best < 0 || bestDistance < MIN_SEPARATION_UNITS) {
            Log::Warning("MATCH: level " + GetGameObject()->Name() + " has room for only " +
                         std::to_string(out.size()) + " more fighters of " + std::to_string(count));
            break;
        }
        const Vector2 c = candidates[static_cast<size_t>(best)];
        taken.push_back(c);
        candidates.erase(candidates.begin() + best);
        SpawnPoint point;
        point.position = origin + Vector3(c.x, floorHeight, c.y);
        // face the centre: yaw 0 looks along +z
        point.yawDegrees = (c.x == 0.f && c.y == 0.f) ? 0.f : Mathf::Rad2Deg * std::atan2(-c.x, -c.y);
        out.push_back(point);
    }
    return out;
}

PlayerSpawner* Level::AddSpawner(PlayerSpawner::PlayerType type, const std::string& skin, const SpawnPoint& point) {
    const int index = static_cast<int>(Spawners().size());
    GameObject* child = GetGameObject()->AddChild("Spawner " + std::to_string(index));
    child->GetTransform()->SetPositionAndRotation(point.position, Quat::Euler(0.f, point.yawDegrees, 0.f));
    auto* spawner = child->AddComponent<PlayerSpawner>();
    spawner->type = type;
    spawner->skin = skin;
    return spawner;
}
