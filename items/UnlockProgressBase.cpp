/*
 * Runs the showings of an unlock bar, driven by enabling and disabling the component. Enabling
 * binds the video button and calls Show, which reads the stored fill through the subclass, adds
 * one step, starts the tween and saves the new value at once. A showing reaches onReach by one of
 * two paths, the completed fill or a successful video, and reached_ lets just one of them through.
 * The tween, click and video callbacks can outlive the bar, so they hold a Handle and check it
 * before use.
 */
#include "items/UnlockProgressBase.h"

#include "services/SdkManager.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

using namespace platform;

std::string UnlockProgressBase::PercentText(float value) {
    // single precision on purpose: 0.125 × 100 is exactly 12.5, which rounds to the even 12
    const float percent = value * 100.f;
    // nearbyint follows the current rounding mode, so the mode is set to nearest for this call and
    // put back after it; 0.375 gives 37.5 and becomes the even 38.
    const int previousMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const float rounded = std::nearbyint(percent);
    std::fesetround(previousMode);
    return std::to_string(static_cast<int>(rounded)) + "%";
}

void UnlockProgressBase::OnEnable() {
    BindButton();
    Show();
}

void UnlockProgressBase::OnDisable() {
    // the fill stops where it stands; its completion (and the reach event) does not run
    progressTween.Kill();
    progressTween.Reset();
}

void UnlockProgressBase::OnDestroy() {
    if (Button* button = boundButton_.Get()) button->OnClick().RemoveListener(buttonListener_);
    boundButton_.Reset();
}

void UnlockProgressBase::BindButton() {
    // OnEnable comes here at each showing; without this test the same button would gain another
    // listener every time, and one click would call GetMorePercent repeatedly.
    if (boundButton_.Get() == getMoreButton.Get()) return;
    if (Button* old = boundButton_.Get()) old->OnClick().RemoveListener(buttonListener_);
    boundButton_ = getMoreButton.Get();
    if (Button* button = boundButton_.Get()) {
        Handle<UnlockProgressBase> self(this);
        buttonListener_ = button->OnClick().AddListener([self] {
            if (UnlockProgressBase* bar = self.Get()) bar->GetMorePercent();
        });
    }
}

void UnlockProgressBase::SetBar(float value) {
    if (Slider* slider = fillProgress.Get()) slider->SetValueWithoutNotify(value);
    if (Text* label = textProgress.Get()) label->SetText(PercentText(value));
}

void UnlockProgressBase::Show() {
    // A new number makes earlier video callbacks fail their comparison, so videoPending_ can be
    // cleared here: a video asked for in showing 3 that ends during showing 4 changes nothing.
    ++showing_;
    reached_ = false;
    videoPending_ = false;
    itemInProgress = GetItemInProgress();
    // everything owned: the bar stays as built and the track does not move
    if (itemInProgress.empty()) return;

    if (auto picture = GetPreview(itemInProgress))
        if (UiImage* image = preview.Get()) image->SetSprite(picture->string());

    const float start = UnlockProgress();
    // Overshoot is cut, not carried over: 0.9 with a step of 0.35 ends at 1 and the extra 0.25 is
    // lost.
    const float end = std::clamp(start + StepPercent(), 0.f, 1.f);

    if (Button* button = getMoreButton.Get()) button->GetGameObject()->SetActive(false);
    SetBar(start);

    // fill from start to end; the reach event comes only from the completed fill
    Handle<UnlockProgressBase> self(this);
    progressTween = Tween::Virtual(0.f, 1.f, FILL_SECONDS, [self, start, end](float v) {
                        UnlockProgressBase* bar = self.Get();
                        if (!bar) return;
                        const float value = start + std::clamp(v, 0.f, 1.f) * (end - start);
                        if (Slider* slider = bar->fillProgress.Get()) {
                            slider->SetValueWithoutNotify(value);
                            if (Text* label = bar->textProgress.Get()) label->SetText(PercentText(slider->Value()));
                        } else if (Text* label = bar->textProgress.Get()) {
                            label->SetText(PercentText(value));
                        }
                    })
                        .SetDelay(FILL_DELAY_SECONDS)
                        .SetTarget(this)
                        .OnComplete([self, end] {
                            UnlockProgressBase* bar = self.Get();
                            if (!bar || bar->reached_) return; // a video already granted the item
                            if (Button* button = bar->getMoreButton.Get()) button->GetGameObject()->SetActive(true);
                            if (end >= 1.f && !bar->itemInProgress.empty()) {
                                if (Button* button = bar->getMoreButton.Get())
                                    button->GetGameObject()->SetActive(false);
                                bar->FireReach();
                            }
                        });

    // the step is saved at once, whether or not the fill gets to run
    SetUnlockProgress(end);
    // Below 1 the button is usable while the bar still fills, so a video can grant the item before
    // the fill completes.
    if (Button* button = getMoreButton.Get()) button->GetGameObject()->SetActive(end < 1.f);
}

void UnlockProgressBase::FireReach() {
    if (reached_) return;
    // Set before Invoke, so a listener that leads back here in the same showing cannot fire the
    // event twice.
    reached_ = true;
    onReach.Invoke();
}

void UnlockProgressBase::GetMorePercent() {
    if (reached_ || videoPending_ || itemInProgress.empty()) return;
    IAdSdk* sdk = SdkManager::Instance().Sdk();
    if (!sdk) {
        Log::Warning("ITEMS: no advert SDK yet; the unlock bar's video is not shown");
        return;
    }
    // Set before PlayVideo, because a success callback run inside that call must find it true to
    // grant anything.
    videoPending_ = true;
    Handle<UnlockProgressBase> self(this);
    const int showing = showing_;
    sdk->PlayVideo(
        [self, showing] {
            UnlockProgressBase* bar = self.Get();
            // the bar is gone, hidden, or shown again since it asked: nothing is granted
            if (!bar || !bar->IsActiveAndEnabled() || bar->showing_ != showing || !bar->videoPending_) return;
            // Cleared before granting, so a repeated success callback stops at the check above.
            bar->videoPending_ = false;
            if (bar->reached_) return;
            bar->progressTween.Kill();
            if (Button* button = bar->getMoreButton.Get()) button->GetGameObject()->SetActive(false);
            bar->FireReach();
        },
        [self, showing] {
            UnlockProgressBase* bar = self.Get();
            if (bar && bar->showing_ == showing) bar->videoPending_ = false;
        });
}
