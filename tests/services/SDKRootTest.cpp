// The SDK root object: the first one starts the manager and hosts the SDK's routines; the
// sidebar bar makes one from a template only when none is alive.

#include "services/SDKRoot.h"
#include "services/SdkManager.h"
#include "services/TTbaohuo.h"
#include "tests/services/SdkTestWorld.h"

using namespace platform;

// Checks that the root, the manager and the adapter end up connected whichever of root and manager
// comes first. The adapter's silderCom shows which root hosts its routines, and the StartContainer
// count shows whether the SDK was started again. SurvivesLoads tells a persistent object by the
// name of its scene, and answers false for a null object or one without a scene.
class SDKRootTest : public SdkTestWorld {
protected:
    static bool SurvivesLoads(const GameObject* object) {
        return object && object->GetScene() && object->GetScene()->Name() == "DontDestroyOnLoad";
    }
};

TEST_F(SDKRootTest, TheFirstRootStartsTheManagerAndStaysTheInstance) {
    EXPECT_EQ(SDKRoot::Instance(), nullptr);
    SDKRoot* first = GameObject::Create("First")->AddComponent<SDKRoot>();
    EXPECT_EQ(SDKRoot::Instance(), first);
    SdkManager& manager = SdkManager::Instance();
    EXPECT_TRUE(manager.IsInitialized());
    ASSERT_NE(manager.Sdk(), nullptr);
    EXPECT_EQ(manager.Sdk()->silderCom(), first);

    SDKRoot* second = GameObject::Create("Second")->AddComponent<SDKRoot>();
    // The frame lets any deferred work of the second root happen before the first is checked
    // again.
    Step();
    EXPECT_EQ(SDKRoot::Instance(), first);
    EXPECT_EQ(manager.Sdk()->silderCom(), first);
    EXPECT_NE(second->GetGameObject(), nullptr) << "the second root stays where it is";
    EXPECT_EQ(host->CallCount("StartContainer"), 1);
}

TEST_F(SDKRootTest, ARootMadeAfterTheManagerStartedOnlyLendsItself) {
    SdkManager::Instance().InitializeManager();
    // Kept for comparison: adding a root must leave this same adapter in place and only change its
    // host.
    IAdSdk* sdk = SdkManager::Instance().Sdk();
    SDKRoot* root = GameObject::Create("Root")->AddComponent<SDKRoot>();
    EXPECT_EQ(SdkManager::Instance().Sdk(), sdk);
    EXPECT_EQ(sdk->silderCom(), root);
    EXPECT_EQ(host->CallCount("StartContainer"), 1);
}

TEST_F(SDKRootTest, EnsureRootCopiesTheTemplateOnceAndKeepsItAcrossLoads) {
    std::unique_ptr<GameObject> prefab = GameObject::CreateTemplate("SDKRoot");
    prefab->AddComponent<TTbaohuo>();
    prefab->AddComponent<SDKRoot>();
    EXPECT_EQ(SDKRoot::Instance(), nullptr) << "a template is not a live root";

    SDKRoot* made = SDKRoot::EnsureRoot(prefab.get());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetGameObject(), prefab.get());
    EXPECT_TRUE(SurvivesLoads(made->GetGameObject()));
    // the bar is shown again (a second bar, another screen): no second copy
    EXPECT_EQ(SDKRoot::EnsureRoot(prefab.get()), made);
    Step();
    // The single match is the live copy; the template's own SDKRoot is not counted.
    EXPECT_EQ(FindObjectsOfType<SDKRoot>().size(), 1u);
    EXPECT_EQ(SdkManager::Instance().Sdk()->silderCom(), made);
}

TEST_F(SDKRootTest, WithoutAUsableTemplateAPlainRootIsMade) {
    LogCapture log;
    std::unique_ptr<GameObject> empty = GameObject::CreateTemplate("Empty");
    SDKRoot* made = SDKRoot::EnsureRoot(empty.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetGameObject()->Name(), "SDKRoot");
    EXPECT_TRUE(SurvivesLoads(made->GetGameObject()));
    EXPECT_EQ(log.Count(LogLevel::Warning, "carries no SDKRoot"), 1);
    // A live root is returned as it is, so the null template does not matter.
    EXPECT_EQ(SDKRoot::EnsureRoot(nullptr), made);
}

TEST_F(SDKRootTest, KeepAliveMovesItsObjectOutOfTheScene) {
    GameObject* object = GameObject::Create("Kept");
    // No SDKRoot is involved: adding this component alone moves the object, and without waiting
    // for a frame.
    object->AddComponent<TTbaohuo>();
    EXPECT_TRUE(SurvivesLoads(object));
}
