#pragma once
// CountingSdk: a stand-in advert SDK for match tests: counts the interstitials asked for and
// answers every request at once.

#include "services/IAdSdk.h"

#include <string>

/// Counts the interstitials asked for; answers success at once.
class CountingSdk : public IAdSdk {
public:
    int interstitials = 0;
    void Init(Action onInitSuccess) override {
        if (onInitSuccess) onInitSuccess();
    }
    bool PlayVideo(Action, Action) override { return false; }
    bool PlayInterstitial(Action onSuccess, Action) override {
        ++interstitials;
        if (onSuccess) onSuccess();
        return true;
    }
    bool CheckScene(BoolAction) override { return false; }
    std::string GetUserId() override { return {}; }
    void NavigateToScene(Action, Action onFail) override {
        if (onFail) onFail();
    }
};
