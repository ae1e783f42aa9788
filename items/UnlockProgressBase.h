#pragma once
// UnlockProgressBase: the bar that shows how far a catalogue's unlock track has come towards its
// next item. Each time the bar is shown it moves the track on by one step (saved at once), fills
// from the old value to the new one, and fires onReach when the track is full; a button beside it
// grants the item at once after a rewarded video. The subclasses bind it to a catalogue.
// Built on items/ (the catalogues), platform/ui, platform/tween and services/ (the advert SDK).

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Ui.h"

#include <filesystem>
#include <optional>
#include <string>

class UnlockProgressBase : public platform::Component {
public:
    /// Seconds before the bar starts to fill after it is shown.
    static constexpr float FILL_DELAY_SECONDS = 0.65f;
    /// Seconds the bar takes to fill from the old value to the new one.
    static constexpr float FILL_SECONDS = 0.95f;

    /// The bar, 0 to 1.
    platform::Handle<platform::Slider> fillProgress;
    /// The percentage label.
    platform::Handle<platform::Text> textProgress;
    /// The item the track works towards, captured when the bar is shown; empty when none.
    std::string itemInProgress;
    /// Grants the item after a rewarded video; its click is bound to GetMorePercent.
    platform::Handle<platform::Button> getMoreButton;
    /// Shows the item's preview picture.
    platform::Handle<platform::UiImage> preview;
    /// Fired once the track is full (after the fill, or after a rewarded video).
    platform::UiEvent<> onReach;
    /// The running fill animation; empty when none runs.
    platform::TweenHandle progressTween;

    /// The item the catalogue's track works towards; empty when everything is owned.
    virtual std::string GetItemInProgress() = 0;
    /// The file of an item's preview picture; nullopt when there is none.
    virtual std::optional<std::filesystem::path> GetPreview(const std::string& itemName) = 0;
    /// The stored fill of the track, 0 to 1.
    virtual float UnlockProgress() = 0;
    /// Stores the fill of the track (the catalogue saves it).
    virtual void SetUnlockProgress(float value) = 0;
    /// The fraction added each time the bar is shown.
    virtual float StepPercent() = 0;

    /// The label for a fill: value × 100 rounded to the nearest integer (ties to even), then "%".
    static std::string PercentText(float value);

    /// Asks for a rewarded video; on success hides the button and fires onReach. Ignored while a
    /// video asked for by this bar is still pending, or once the track was reached this showing.
    void GetMorePercent();
    /// True once onReach fired since the bar was last shown.
    bool Reached() const { return reached_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Show();
    void SetBar(float value);
    void FireReach();
    void BindButton();

    int buttonListener_ = 0;
    platform::Handle<platform::Button> boundButton_;
    bool reached_ = false;
    bool videoPending_ = false;
    int showing_ = 0; // counts showings, so a video asked for in an earlier one pays nothing
};
