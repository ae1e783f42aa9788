#pragma once
// Singleton: gives a service class one live instance that any code can reach. The lookup finds
// an active instance in the loaded scenes, or creates one on a new object named
// "<Type> (Singleton)" that survives scene loads. Once the application quits, or the object
// carrying the instance is destroyed, Instance() warns and returns null for the rest of the run.
// Derived classes that override OnDestroy or OnApplicationQuit call the base version too.

#include "platform/engine/Engine.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

namespace detail {
/// The readable name of a type ("SoundManager").
inline std::string SingletonTypeName(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(info.name());
}
} // namespace detail

template <class T>
class Singleton : public platform::Component {
public:
    /// The one live T, created on first use; null (with a warning) once shutting down.
    static T* Instance() {
        ResetForNewRun();
        if (m_ShuttingDown) {
            platform::Log::Warning("[Singleton] Instance '" + FullName() + "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_Instance) {
            if (T* found = platform::FindObjectOfType<T>()) {
                m_Instance = found;
            } else {
                platform::GameObject* object = platform::GameObject::Create(FullName() + " (Singleton)");
                if (!object) return nullptr;
                m_Instance = object->AddComponent<T>();
                platform::SceneManager::DontDestroyOnLoad(object);
            }
        }
        return m_Instance.Get();
    }
    /// True once Instance() refuses to hand out T.
    static bool IsShuttingDown() {
        ResetForNewRun();
        return m_ShuttingDown;
    }
    /// The full name of T as used in the created object's name.
    static std::string FullName() { return detail::SingletonTypeName(typeid(T)); }

    void OnApplicationQuit() override { m_ShuttingDown = true; }
    void OnDestroy() override {
        // Only the instance handed out ends the service; a stray second copy does not.
        if (!m_Instance || m_Instance.Get() == this) m_ShuttingDown = true;
    }

protected:
    static inline bool m_ShuttingDown = false;
    static inline std::mutex m_Lock;
    static inline platform::Handle<T> m_Instance;

private:
    // A new world is a new run of the game: statics from an earlier run no longer apply.
    static void ResetForNewRun() {
        int64_t run = platform::Application::RunId();
        if (m_RunId == run) return;
        m_RunId = run;
        m_ShuttingDown = false;
        m_Instance = nullptr;
    }
    static inline int64_t m_RunId = -1;
};
