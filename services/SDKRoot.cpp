/*
 * Keeps one live root per run in a handle and ties it to SdkManager. EnsureRoot makes the object,
 * but it is Awake that fills the slot Instance reads, so EnsureRoot answers with what the slot
 * holds and not with the object it made.
 */
#include "services/SDKRoot.h"

#include "services/SdkManager.h"
#include "services/TTbaohuo.h"

using platform::Log;

namespace {
platform::Handle<SDKRoot>& InstanceSlot() {
    static platform::Handle<SDKRoot> instance;
    static int64_t run = -1;
    // a new world is a new run: a root from an earlier one is no longer the instance
    if (run != platform::Application::RunId()) {
        run = platform::Application::RunId();
        instance = nullptr;
    }
    return instance;
}
} // namespace

SDKRoot* SDKRoot::Instance() {
    return InstanceSlot().Get();
}

SDKRoot* SDKRoot::EnsureRoot(const platform::GameObject* sdkRootTemplate) {
    if (SDKRoot* live = Instance()) return live;
    if (!platform::World::Current()) {
        Log::Warning("SDK: no world to make the SDK root in");
        return nullptr;
    }
    platform::GameObject* object = nullptr;
    if (sdkRootTemplate && sdkRootTemplate->GetComponent<SDKRoot>()) {
        object = platform::Instantiate(sdkRootTemplate);
    } else {
        if (sdkRootTemplate)
            Log::Warning("SDK: the SDK root template carries no SDKRoot; making a plain one");
        object = platform::GameObject::Create("SDKRoot");
        if (object) {
            // Added ahead of SDKRoot, so it is already on the object when SDKRoot's Awake starts
            // the manager.
            object->AddComponent<TTbaohuo>();
            object->AddComponent<SDKRoot>();
        }
    }
    if (!object) return nullptr;
    platform::SceneManager::DontDestroyOnLoad(object);
    return Instance();
}

void SDKRoot::Awake() {
    platform::Handle<SDKRoot>& instance = InstanceSlot();
    // A later root leaves before it touches the manager, so the SDK keeps the first one as its
    // routine host.
    if (instance) return;
    instance = this;
    SdkManager& manager = SdkManager::Instance();
    // Has to come before Sdk() is read, because InitializeManager is what makes the SDK.
    if (!manager.IsInitialized()) manager.InitializeManager();
    if (IAdSdk* sdk = manager.Sdk())
        sdk->SetSilderCom(this);
    else
        Log::Warning("SDK: SdkManager has no SDK to lend the routine host to");
}
