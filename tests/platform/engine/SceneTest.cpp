/*
 * Checks how scenes are loaded, stacked and unloaded. The fixture registers three builders by
 * name, and the tests request scenes and then Step, because LoadScene is only a request that is
 * carried out at the end of a frame. Names lists the loaded scenes in order, which shows whether a
 * load replaced the others or was added to them.
 */
#include "Recorder.h"
#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

class Scenes : public WorldTest {
protected:
    void SetUp() override {
        SceneManager::RegisterScene("Arena", [](Scene&) { GameObject::Create("Floor"); });
        SceneManager::RegisterScene("Menu", [](Scene&) { GameObject::Create("Button"); });
        // The builder captures the fixture and reads its journal when the scene is built, not when
        // it is registered.
        SceneManager::RegisterScene("Wired", [this](Scene&) {
            // Everything in a scene is built before anything wakes.
            GameObject* a = GameObject::Create("A");
            a->AddComponent<Recorder>(journal, "a");
            GameObject::Create("B")->AddComponent<Recorder>(journal, "b");
        });
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (int i = 0; i < SceneManager::SceneCount(); ++i) out.push_back(SceneManager::GetSceneAt(i)->Name());
        return out;
    }
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(Scenes, SingleLoadReplacesAndAdditiveStacks) {
    SceneManager::LoadScene("Arena");
    // Before the first load the world already has one scene, "Untitled", and it stays until the
    // Step.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Untitled"})); // carried out at the end of the frame
    Step();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Arena"}));
    SceneManager::LoadScene("Menu", LoadSceneMode::Additive);
    Step();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Arena", "Menu"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Arena");
    EXPECT_NE(GameObject::Find("Button"), nullptr);
    // Without a mode the load is a single one: it replaces both stacked scenes, including the
    // Arena already there.
    SceneManager::LoadScene("Arena");
    Step();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Arena"}));
    EXPECT_EQ(GameObject::Find("Button"), nullptr);
}

TEST_F(Scenes, ObjectsKeptAcrossLoadsSurvive) {
    GameObject* keeper = GameObject::Create("Keeper");
    SceneManager::DontDestroyOnLoad(keeper);
    Handle<GameObject> keep(keeper);
    // An ordinary object beside the kept one shows that the load really cleared the old scene.
    Handle<GameObject> gone(GameObject::Create("Gone"));
    SceneManager::LoadScene("Arena");
    Step();
    EXPECT_TRUE(keep);
    EXPECT_FALSE(gone);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
}

TEST_F(Scenes, UnloadFinishesOnTheNextFrame) {
    // Makes its unload request from inside a frame, and just once, since Menu is no longer there
    // to be found later.
    struct Closer : Component {
        PLATFORM_COMPONENT(Closer)
        bool asked = false;
        void Update() override {
            if (asked) return;
            asked = true;
            SceneManager::UnloadSceneAsync(SceneManager::GetSceneByName("Menu"));
        }
    };
    // LoadSceneNow builds within the call, so the Button can be looked up without a Step.
    Scene* arena = world->LoadSceneNow("Arena", LoadSceneMode::Single);
    world->LoadSceneNow("Menu", LoadSceneMode::Additive);
    Handle<GameObject> button(GameObject::Find("Button"));
    // The additive load left Arena active, so the Closer goes there and outlives the unloading of
    // Menu.
    GameObject::Create("Closer")->AddComponent<Closer>();
    Step(); // the request is made during this frame
    EXPECT_TRUE(button);
    Step();
    EXPECT_FALSE(button);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Arena"}));
    EXPECT_EQ(SceneManager::GetActiveScene(), arena);
}

TEST_F(Scenes, WholeSceneIsBuiltBeforeAnythingWakesAndLoadIsAnnounced) {
    std::vector<std::string> loaded;
    SceneManager::AddSceneLoaded([&](Scene& s, LoadSceneMode) { loaded.push_back(s.Name()); });
    SceneManager::LoadScene("Wired");
    Step();
    // There is no Start yet: the load happens at the end of the frame, and starting waits for the
    // next one.
    EXPECT_EQ(journal->calls, (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    EXPECT_EQ(loaded, (std::vector<std::string>{"Wired"}));
    // Objects created by components later go into the active scene.
    EXPECT_EQ(GameObject::Create("Late")->GetScene()->Name(), "Wired");
}

TEST_F(Scenes, UnknownSceneIsLoggedAndNothingChanges) {
    LogCapture log;
    SceneManager::LoadScene("Nowhere");
    // The unknown name is also looked at only after a Step, so that a queued request would have
    // had its chance to change the scenes.
    Step();
    EXPECT_TRUE(log.Contains("Nowhere"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Untitled"}));
}

} // namespace
