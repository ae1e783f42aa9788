/*
 * Plays one match without a window and reports who won and what happened. Run builds a world on a
 * manual clock, seeds the random numbers, picks the arena and outfits, and loads a scene whose
 * Gameplay holds the level. FitSpawners adjusts the number of fighters before that scene's
 * controller wakes, and Count hooks listeners to the fighters before play starts. The loop then
 * steps fixed 0.02 s frames until the match ends or the time limit is reached.
 */
#include "app/MatchSimulator.h"

#include "content/Content.h"
#include "core/GameLayers.h"
#include "fighters/Autopilot.h"
#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "items/ArenaItem.h"
#include "items/OutfitItem.h"
#include "match/Gameplay.h"
#include "match/Level.h"
#include "match/PlayerSpawner.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ragdoll/Ragdoll.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace platform;

namespace {

constexpr float STEP_SECONDS = 0.02f; // one physics step per frame
constexpr const char* SCENE_NAME = "SimulatedMatch";

// Keeps the player's spawner and as many bot spawners as the match wants; when the level has too
// few, adds bot spawners at the level's free places, in random outfits other than the player's.
void FitSpawners(GameObject& levelObject, int fighters) {
    Level* level = levelObject.GetComponent<Level>();
    // Zero or fewer fighters leaves the level's own spawners as they are. For 4 fighters in a
    // level with a player and 2 bots, both bots stay and SpawnPoints is asked for 4 - 1 - 2 = 1
    // more place.
    if (fighters <= 0 || !level) return;
    int bots = 0;
    for (PlayerSpawner* spawner : level->Spawners()) {
        bool keep = spawner->Type() == PlayerSpawner::PlayerType::Player || bots < fighters - 1;
        if (keep && spawner->Type() != PlayerSpawner::PlayerType::Player) ++bots;
        spawner->GetGameObject()->SetActive(keep);
    }
    OutfitItem* outfits = OutfitItem::Instance();
    for (const Level::SpawnPoint& point : level->SpawnPoints(fighters - 1 - bots))
        level->AddSpawner(PlayerSpawner::PlayerType::Enemy, outfits ? outfits->RandomItem(outfits->Current()) : "", point);
}

struct Counters {
    int punches = 0;
    int knockOuts = 0;
};

// Adds the fighter's events to totals shared by the whole match: each lost balance is a knock-out
// and each hit on a head muscle is a punch. The listeners keep a reference to `counters`, so it
// has to stay alive while they can fire.
void Count(CharacterBase& fighter, Counters& counters) {
    PuppetBehaviour* puppet = fighter.Behaviour();
    RagdollController* ragdoll = fighter.Ragdoll();
    if (!puppet || !ragdoll) return;
    puppet->onBalanceLost.AddListener([&counters] { ++counters.knockOuts; });
    Handle<RagdollController> handle(ragdoll);
    puppet->onMuscleHit.AddListener([&counters, handle](int index, float, Vector3, Vector3) {
        const Muscle* muscle = handle ? handle->GetMuscle(index) : nullptr;
        if (muscle && muscle->group == MuscleGroup::Head) ++counters.punches;
    });
}

std::string OutfitOf(const CharacterBase& fighter) {
    std::string name = fighter.GetGameObject()->Name();
    // a copy is named after its template with "(Clone)" appended
    if (auto clone = name.find("(Clone)"); clone != std::string::npos) name.resize(clone);
    return name;
}

} // namespace

std::vector<std::string> MatchSimulator::ArenaIds() {
    // the catalogue lives in a world: asked before any match, it is read in a scratch one
    std::optional<World> scratch;
    // The scratch world lasts until the function returns, by which time the list is copied out of
    // it.
    if (!World::Current()) scratch.emplace(std::make_shared<ManualClock>());
    ArenaItem* arenas = ArenaItem::Instance();
    const ItemDefine* define = arenas ? arenas->Define() : nullptr;
    return define ? define->list : std::vector<std::string>{};
}

SimMatchReport MatchSimulator::Run(const SimMatchOptions& options) {
    SimMatchReport report;
    report.seed = options.seed;
    auto clock = std::make_shared<ManualClock>();
    World world(clock);
    world.GetSystem<TweenSystem>();
    world.GetSystem<InputSystem>();
    // Seeded before the first draw, so that one seed repeats the arena, outfit and bot choices.
    // Naming an arena skips a draw and thereby shifts the later ones.
    Random::InitState(options.seed);
    Store::DeleteAll(); // a clean, memory-only save: every match starts from a first run
    GameLayers::Register();
    RegisterTemplates();

    std::vector<std::string> arenas = ArenaIds();
    report.arena = options.arena;
    if (report.arena.empty() && !arenas.empty()) report.arena = arenas[Random::Range(0, static_cast<int>(arenas.size()))];
    OutfitItem* outfits = OutfitItem::Instance();
    if (outfits && outfits->Define() && !outfits->Define()->list.empty()) {
        const auto& list = outfits->Define()->list;
        outfits->SetCurrent(list[Random::Range(0, static_cast<int>(list.size()))]);
    }
    ArenaItem* arenaCatalogue = ArenaItem::Instance();
    GameObject* levelTemplate = arenaCatalogue ? arenaCatalogue->GetLevelTemplate(report.arena) : nullptr;
    if (!levelTemplate) {
        report.error = "no level template for arena '" + report.arena + "'";
        report.unfinished = true;
        return report;
    }

    Handle<Gameplay> gameplay;
    SceneManager::RegisterScene(SCENE_NAME, [&](Scene&) {
        GameObject* rig = GameObject::Create("CameraTargets");
        auto* group = rig->AddComponent<CameraTargetGroup>();
        GameObject* controller = GameObject::Create("Gameplay");
        controller->SetActive(false); // wakes once the level is in place
        GameObject* level = Instantiate(levelTemplate, controller->GetTransform());
        FitSpawners(*level, options.fighters);
        auto* match = controller->AddComponent<Gameplay>();
        // Set before the controller wakes, like the spawners, so Gameplay finds both ready.
        match->targetGroup = group;
        gameplay = match;
        controller->SetActive(true);
    });
    // The scene function runs within this call, which is why `gameplay` can be tested right after
    // it.
    world.LoadSceneNow(SCENE_NAME, LoadSceneMode::Single);
    if (!gameplay || gameplay->Characters().empty()) {
        report.error = "the match has no fighters";
        report.unfinished = true;
        return report;
    }

    Counters counters;
    CharacterBase* player = gameplay->Player();
    if (player) {
        player->GetGameObject()->AddComponent<Autopilot>();
        report.outfits.push_back(OutfitOf(*player)); // the player's outfit goes first
    }
    for (const auto& fighter : gameplay->Characters()) {
        if (!fighter) continue;
        if (fighter.Get() != player) report.outfits.push_back(OutfitOf(*fighter));
        Count(*fighter, counters);
    }

    world.Step(STEP_SECONDS); // first frame: fighters tune their joints before the start
    gameplay->Play();
    int steps = 0;
    // Rounded up, so 1.25 s gives 62.5 and then 63 steps. The step before Play is not counted.
    int maxSteps = static_cast<int>(std::ceil(options.maxSeconds / STEP_SECONDS));
    while (gameplay && gameplay->CurrentState() != Gameplay::State::End && steps < maxSteps) {
        world.Step(STEP_SECONDS);
        ++steps;
        if (options.observe && gameplay) options.observe(*gameplay, steps);
    }
    report.durationSeconds = static_cast<float>(steps) * STEP_SECONDS;
    // Running out of steps or losing the Gameplay object both count as unfinished, and then no
    // winner is named.
    report.unfinished = !gameplay || gameplay->CurrentState() != Gameplay::State::End;
    report.playerWon = !report.unfinished && Gameplay::Win();
    report.punchesLanded = counters.punches;
    report.knockOuts = counters.knockOuts;
    // Starts below zero so that a survivor with 0 health can still be the winner; on equal health
    // the fighter earlier in the list stays the winner.
    float bestHealth = -1.f;
    if (gameplay) {
        for (const auto& fighter : gameplay->Characters()) {
            if (!fighter) continue;
            if (fighter->Death()) {
                ++report.deaths;
            } else if (!report.unfinished && fighter->Health() > bestHealth) {
                bestHealth = fighter->Health();
                report.winner = OutfitOf(*fighter);
            }
        }
    }
    // The time scale is global and not part of this match, so it is put back to normal for
    // whatever runs next.
    Time::SetTimeScale(1.f);
    world.Quit();
    return report;
}
