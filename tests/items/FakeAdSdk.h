#pragma once
// An advert SDK for screen tests: every rewarded video waits until the test answers it with
// Succeed or Fail, so tests can answer late, twice, or after the screen that asked is gone.

#include "services/IAdSdk.h"
#include "services/SdkManager.h"

#include <memory>
#include <vector>

class FakeAdSdk : public IAdSdk {
public:
    /// One rewarded-video request and its callbacks.
    struct Request {
        Action onSuccess, onFail;
    };
    std::vector<Request> videos;
    int sidebarVisits = 0;

    void Init(Action onInitSuccess) override {
        if (onInitSuccess) onInitSuccess();
    }
    bool PlayVideo(Action onSuccess, Action onFail) override {
        videos.push_back({std::move(onSuccess), std::move(onFail)});
        return true;
    }
    bool PlayInterstitial(Action onSuccess, Action) override {
        if (onSuccess) onSuccess();
        return true;
    }
    bool CheckScene(BoolAction callback) override {
        if (callback) callback(true);
        return true;
    }
    std::string GetUserId() override { return {}; }
    void NavigateToScene(Action onSuccess, Action) override {
        ++sidebarVisits;
        if (onSuccess) onSuccess();
    }
    /// Runs a request's success callback (as a host that misbehaves may, more than once).
    void Succeed(size_t i) {
        if (i < videos.size() && videos[i].onSuccess) videos[i].onSuccess();
    }
    /// Runs a request's failure callback.
    void Fail(size_t i) {
        if (i < videos.size() && videos[i].onFail) videos[i].onFail();
    }

    /// Makes a fake the SDK of the run (marked started, so no SDK root replaces it).
    static FakeAdSdk* Install() {
        auto sdk = std::make_unique<FakeAdSdk>();
        FakeAdSdk* raw = sdk.get();
        SdkManager::Instance().SetSdk(std::move(sdk));
        SdkManager::Instance().SetIsInitialized(true);
        return raw;
    }
};
