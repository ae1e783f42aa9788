#include "services/TTbaohuo.h"

// the engine warns when the object is not a root: only roots can be kept across loads
void TTbaohuo::Awake() {
    platform::SceneManager::DontDestroyOnLoad(GetGameObject());
}
