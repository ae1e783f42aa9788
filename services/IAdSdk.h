#pragma once
// IAdSdk: the one door to the host platform for adverts and host services. Screens reach it as
// SdkManager::Instance().Sdk(). Every callback runs on the main thread; a callback handed to
// PlayVideo or PlayInterstitial runs at most once and only for that call.

#include "platform/engine/Engine.h"

#include <functional>
#include <string>

class IAdSdk {
public:
    /// A callback without arguments.
    using Action = std::function<void()>;
    /// A callback taking a yes/no answer.
    using BoolAction = std::function<void(bool)>;

    virtual ~IAdSdk() = default;

    /// Starts the host SDK; onInitSuccess runs once the host reports ready.
    virtual void Init(Action onInitSuccess) = 0;
    /// Shows a rewarded video. onSuccess grants the reward: when the video closes, or at once
    /// (result false) when no video can be shown; onFail on a host error while showing. True
    /// when a video was asked to show.
    virtual bool PlayVideo(Action onSuccess, Action onFail) = 0;
    /// Shows an interstitial: onSuccess when it closes, onFail on a host error or at once (result
    /// false) when it cannot be shown.
    virtual bool PlayInterstitial(Action onSuccess, Action onFail) = 0;
    /// Asks whether the host's sidebar entry is available; the callback gets the answer.
    virtual bool CheckScene(BoolAction callback) = 0;
    /// The host user id; empty when the host gives none.
    virtual std::string GetUserId() = 0;
    /// Asks the host to open its sidebar: onSuccess once asked, onFail when it cannot ask.
    virtual void NavigateToScene(Action onSuccess, Action onFail) = 0;

    /// The component the SDK starts its waiting routines (web requests) on; null when none.
    platform::Component* silderCom() const { return silderCom_.Get(); }
    /// Sets the component that hosts the SDK's routines.
    void SetSilderCom(platform::Component* component) { silderCom_ = component; }

protected:
    /// The name of the routine host for logs ("null" when none).
    std::string SilderComName() const {
        platform::Component* component = silderCom_.Get();
        if (!component || !component->GetGameObject()) return "null";
        return component->GetGameObject()->Name() + " (" + component->TypeName() + ")";
    }

private:
    platform::Handle<platform::Component> silderCom_;
};
