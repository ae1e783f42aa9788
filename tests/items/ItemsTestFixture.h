#pragma once
// A world whose resources come from a scratch folder holding small catalogue definitions, with
// an empty in-memory store and a counter of OnInteractiveSkin posts.

#include "core/EventManager.h"
#include "platform/engine/Engine.h"
#include "platform/store/Store.h"
#include "tests/support/WorldTest.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class ItemsTest : public WorldTest {
protected:
    void SetUp() override {
        savedRoots = platform::Resources::Roots();
        dir = std::filesystem::temp_directory_path() /
              ("kb-items-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        platform::Resources::SetRoots({dir});
        platform::Store::DeleteAll();
        WriteDefine("OutfitItem", "TestOutfits", {"A", "B", "C"});
        WriteDefine("ArenaItem", "TestArenas", {"A", "B", "C"});
    }
    void TearDown() override {
        platform::Store::DeleteAll();
        platform::Resources::SetRoots(savedRoots);
        std::filesystem::remove_all(dir);
    }

    /// Writes a definition asset with the given folder and ids into the scratch folder.
    void WriteDefine(const std::string& name, const std::string& folder,
                     const std::vector<std::string>& ids) {
        std::string list;
        for (const std::string& id : ids)
            list += (list.empty() ? "\"" : ",\"") + id + "\"";
        WriteFile(name + ".json", R"({"templateFolder":")" + folder + R"(","list":[)" + list + "]}");
    }
    void WriteFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    /// Starts a new run of the game on the same store (the catalogues load again).
    void Restart() {
        world.reset();
        world = std::make_unique<platform::World>(clock);
        posts = 0;
        listening = false;
    }
    /// Counts OnInteractiveSkin posts from now on into `posts`.
    void CountPosts() {
        if (listening) return;
        listening = true;
        auto* owner = platform::GameObject::Create("Skin listener");
        EventManager::Instance()->AddListener(
            GameEvent::OnInteractiveSkin,
            EventManager::OnEvent(owner, "count",
                                  [this](GameEvent, platform::Component*, const std::any&) { ++posts; }));
    }

    std::vector<std::filesystem::path> savedRoots;
    std::filesystem::path dir;
    int posts = 0;
    bool listening = false;
};
