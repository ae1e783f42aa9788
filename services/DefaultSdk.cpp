/*
 * Answers every request inside the call itself, so a caller's callback has already run when the
 * method returns. Nothing is kept between calls and no order of calls is needed; an empty callback
 * is skipped.
 */
#include "services/DefaultSdk.h"

using platform::Log;

void DefaultSdk::Init(Action onInitSuccess) {
    Log::Info("DefaultSDK: Init called. Simulating success.");
    if (onInitSuccess) onInitSuccess();
}

bool DefaultSdk::PlayVideo(Action onSuccess, Action /*onFail*/) {
    Log::Info("DefaultSDK: PlayVideo called. Simulating success.");
    if (onSuccess) onSuccess();
    // Logged after onSuccess, so a routine host set by that callback already shows here.
    Log::Info(SilderComName());
    return true;
}

bool DefaultSdk::PlayInterstitial(Action onSuccess, Action /*onFail*/) {
    Log::Info("DefaultSDK: PlayInterstitial called. Simulating success.");
    if (onSuccess) onSuccess();
    return true;
}

bool DefaultSdk::CheckScene(BoolAction callback) {
    Log::Info("DefaultSDK: CheckScene called. Simulating 'true' (supported).");
    if (callback) callback(true);
    return true;
}

std::string DefaultSdk::GetUserId() {
    Log::Info("DefaultSDK: GetUserId called. Returning empty string.");
    return {};
}

void DefaultSdk::NavigateToScene(Action onSuccess, Action /*onFail*/) {
    Log::Info("DefaultSDK: NavigateToScene called. Simulating success.");
    if (onSuccess) onSuccess();
}

// Not part of IAdSdk, so it can be called on a DefaultSdk but not through the pointer that
// SdkManager::Sdk() returns.
void DefaultSdk::OnDouyinAppShow(const std::string& queryJson, const std::string& /*refererInfoJson*/,
                                 const std::string& scene, const std::string& /*launchFrom*/,
                                 const std::string& /*location*/) {
    Log::Info("DefaultSDK: OnDouyinAppShow: scene=" + scene + ", query=" + queryJson);
}
