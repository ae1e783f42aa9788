#pragma once
// A headless world with the game's scenes registered, an empty in-memory store, a fake advert
// SDK and helpers to open a screen and read the scene requests it queued.

#include "content/Content.h"
#include "core/SceneID.h"
#include "core/SceneMaster.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Ui.h"
#include "tests/items/FakeAdSdk.h"
#include "tests/support/WorldTest.h"
#include "match/Gameplay.h"
#include "ui/Result.h"

class ScreenTestWorld : public WorldTest {
protected:
    void SetUp() override {
        platform::Store::DeleteAll();
        RegisterTemplates();
        RegisterScenes();
        world->GetSystem<platform::TweenSystem>();
        world->GetSystem<platform::UiEventSystem>();
        sdk = FakeAdSdk::Install();
        world->LoadSceneNow(SceneName(SceneID::Main), platform::LoadSceneMode::Single);
    }
    void TearDown() override {
        Gameplay::SetWin(false);
        SdkManager::Instance().SetSdk(nullptr);
        SdkManager::Instance().SetIsInitialized(false);
        platform::Store::DeleteAll();
    }
    /// Loads a screen over what is open and runs its first frame.
    platform::Scene* Open(SceneID id) {
        platform::Scene* scene = world->LoadSceneNow(SceneName(id), platform::LoadSceneMode::Additive);
        Step();
        return scene;
    }
    /// The scene requests queued and not yet carried out, in order.
    static std::vector<std::pair<SceneMaster::SceneActionType, SceneID>> Queued() {
        std::vector<std::pair<SceneMaster::SceneActionType, SceneID>> out;
        for (const auto& action : SceneMaster::Instance()->sceneActions) out.emplace_back(action.type, action.sceneID);
        return out;
    }
    FakeAdSdk* sdk = nullptr;
};
