#pragma once
// A world for match tests: resources from a scratch folder (two small catalogues: outfits A, B,
// C and arenas X, Y) ahead of the game's assets, an empty store, tiny levels and stand-in
// fighters (a fighter root, a walking body, an inert puppet without a ragdoll, a name tag and a
// health bar), a scene master that keeps its queue, and an SDK that counts interstitials.

#include "core/EventManager.h"
#include "core/SceneMaster.h"
#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "match/Gameplay.h"
#include "match/HealthBar.h"
#include "match/Level.h"
#include "match/PlayerName.h"
#include "match/PlayerSpawner.h"
#include "platform/camera/CameraConfiner.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/physics/Physics.h"
#include "platform/ragdoll/Ragdoll.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "services/SdkManager.h"
#include "tests/support/WorldTest.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include "tests/support/CountingSdk.h"

#include <string>
#include <vector>

class MatchTest : public WorldTest {
protected:
    void SetUp() override {
        savedRoots = platform::Resources::Roots();
        dir = std::filesystem::temp_directory_path() /
              ("kb-match-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::vector<std::filesystem::path> roots{dir};
        roots.insert(roots.end(), savedRoots.begin(), savedRoots.end());
        platform::Resources::SetRoots(roots);
        platform::Store::DeleteAll();
        WriteFile("OutfitItem.json", R"({"templateFolder":"TestOutfits","list":["A","B","C"]})");
        WriteFile("ArenaItem.json", R"({"templateFolder":"TestArenas","list":["X","Y"]})");
        for (const char* id : {"A", "B", "C"})
            platform::Resources::RegisterTemplate(std::string("TestOutfits/") + id, [id] { return StandInFighter(id); });
        RegisterLevel("level-tutorial", "C");
        RegisterLevel("X", "B");
        RegisterLevel("Y", "B");
        Gameplay::SetWin(false);
        Gameplay::onLevelReady = nullptr;
        sdk = new CountingSdk();
        SdkManager::Instance().SetSdk(std::unique_ptr<IAdSdk>(sdk));
        platform::Time::SetTimeScale(1.f);
    }
    void TearDown() override {
        SdkManager::Instance().SetSdk(nullptr);
        Gameplay::onLevelReady = nullptr;
        world.reset();
        platform::Resources::UnloadTemplates();
        platform::Store::DeleteAll();
        platform::Resources::SetRoots(savedRoots);
        std::filesystem::remove_all(dir);
    }

    void WriteFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }

    /// A 6 x 4 level with a floor, the player's spawner at z -1 and one bot's at z +1.
    static void RegisterLevel(const std::string& id, const std::string& botSkin) {
        platform::Resources::RegisterTemplate("TestArenas/" + id, [id, botSkin] {
            auto root = platform::GameObject::CreateTemplate(id);
            auto* level = root->AddComponent<Level>();
            level->size = {6.f, 4.f};
            level->arenaId = id;
            platform::GameObject* floor = root->AddChild("Floor");
            floor->SetLayer(11);
            floor->GetTransform()->SetLocalPosition({0.f, -0.25f, 0.f});
            floor->AddComponent<platform::BoxCollider>()->SetSize({6.f, 0.5f, 4.f});
            AddSpawner(*root, PlayerSpawner::PlayerType::Player, "A", {0.f, 0.f, -1.f});
            AddSpawner(*root, PlayerSpawner::PlayerType::Enemy, botSkin, {0.f, 0.f, 1.f});
            return root;
        });
    }
    static PlayerSpawner* AddSpawner(platform::GameObject& parent, PlayerSpawner::PlayerType type,
                                     const std::string& skin, const platform::Vector3& at) {
        platform::GameObject* go = parent.AddChild(type == PlayerSpawner::PlayerType::Player ? "Player" : "Enemy");
        go->GetTransform()->SetLocalPosition(at);
        auto* spawner = go->AddComponent<PlayerSpawner>();
        spawner->type = type;
        spawner->skin = skin;
        return spawner;
    }

    /// A fighter without a ragdoll: enough for the match's rules.
    static std::unique_ptr<platform::GameObject> StandInFighter(const std::string& id) {
        auto root = platform::GameObject::CreateTemplate(id);
        auto* fighter = root->AddComponent<CharacterBase>();
        platform::GameObject* body = root->AddChild("Body");
        body->SetLayer(8);
        body->AddComponent<CustomCharacter>();
        platform::GameObject* rag = root->AddChild("Ragdoll");
        rag->AddComponent<platform::PuppetBehaviour>();
        platform::GameObject* overhead = root->AddChild("Overhead");
        platform::GameObject* tag = overhead->AddChild("Name");
        tag->AddComponent<platform::Text>()->SetText("Template " + id);
        tag->AddComponent<PlayerName>()->character = fighter;
        platform::GameObject* bar = overhead->AddChild("Health");
        auto* health = bar->AddComponent<HealthBar>();
        health->red = bar->AddChild("Red")->AddComponent<platform::UiImage>();
        health->green = bar->AddChild("Green")->AddComponent<platform::UiImage>();
        return root;
    }

    /// Makes the scene's camera group, confiner and win effect, then the controller from a
    /// template (so its fields are set before it builds the match). The scene master keeps its
    /// queue: it is disabled.
    Gameplay* StartMatch() {
        if (SceneMaster* scenes = SceneMaster::Instance()) scenes->SetEnabled(false);
        group = platform::GameObject::Create("Target Group")->AddComponent<platform::CameraTargetGroup>();
        confiner = platform::GameObject::Create("Confiner")->AddComponent<platform::CameraConfiner>();
        winFX = platform::GameObject::Create("Win FX");
        winFX->SetActive(false);
        auto tpl = platform::GameObject::CreateTemplate("Gameplay");
        auto* controller = tpl->AddComponent<Gameplay>();
        controller->targetGroup = group;
        controller->confiner = confiner;
        controller->winFX = winFX;
        platform::GameObject* live = platform::Instantiate(tpl.get());
        return live ? live->GetComponent<Gameplay>() : nullptr;
    }

    /// The queued opens of a screen.
    static int QueuedOpens(SceneID scene) {
        SceneMaster* scenes = SceneMaster::Instance();
        int count = 0;
        if (scenes)
            for (const SceneMaster::SceneAction& a : scenes->sceneActions)
                if (a.type == SceneMaster::SceneActionType::Open && a.sceneID == scene) ++count;
        return count;
    }

    /// Counts OnLevelStart posts from now on.
    void CountLevelStarts() {
        auto* owner = platform::GameObject::Create("Level start listener");
        EventManager::Instance()->AddListener(
            GameEvent::OnLevelStart,
            EventManager::OnEvent(owner, "count", [this](GameEvent, platform::Component*, const std::any&) { ++levelStarts; }));
    }

    std::vector<std::filesystem::path> savedRoots;
    std::filesystem::path dir;
    CountingSdk* sdk = nullptr;
    platform::CameraTargetGroup* group = nullptr;
    platform::CameraConfiner* confiner = nullptr;
    platform::GameObject* winFX = nullptr;
    int levelStarts = 0;
};
