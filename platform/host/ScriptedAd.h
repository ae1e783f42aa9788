#pragma once
// ScriptedAd: an advert object of the scripted host. It records Load and Show and reports
// nothing by itself: the test decides when it loads, fails or closes.

#include "platform/host/MiniGameAd.h"

namespace platform {

class ScriptedAd final : public MiniGameAd {
public:
    /// An advert of a kind for a unit.
    ScriptedAd(AdKind kind, std::string adUnitId) : MiniGameAd(kind, std::move(adUnitId)) {}

    /// Counts the call; nothing is reported until the test says so.
    void Load() override { ++loadCount_; }
    /// Counts the call and marks the advert as on screen.
    void Show() override {
        ++showCount_;
        showing_ = true;
    }
    bool IsLoaded() const override { return loaded_; }
    bool IsShowing() const override { return showing_; }

    /// How many times Load was called.
    int LoadCount() const { return loadCount_; }
    /// How many times Show was called.
    int ShowCount() const { return showCount_; }

    /// Reports that an advert was loaded.
    void ReportLoaded() {
        loaded_ = true;
        onLoad_.Invoke();
    }
    /// Reports an error while loading or showing; the advert leaves the screen.
    void ReportError(int code, const std::string& message) {
        showing_ = false;
        onError_.Invoke(code, message);
    }
    /// Reports that the player closed the advert, watched to the end or not.
    void ReportClosed(bool isEnded, int count = -1) {
        showing_ = false;
        onClose_.Invoke(isEnded, count < 0 ? (isEnded ? 1 : 0) : count);
    }

private:
    int loadCount_ = 0;
    int showCount_ = 0;
    bool loaded_ = false;
    bool showing_ = false;
};

} // namespace platform
