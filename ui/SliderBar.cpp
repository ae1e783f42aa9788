/*
 * Fills in the bar's texts and icon, makes sure an SDK root exists and wires three buttons that
 * open, close and act on the panel. The action button's caption doubles as its state:
 * UpdateButtonState writes it from SidebarReward, and OnActionButtonClick hands the same text back
 * to choose the action.
 */
#include "ui/SliderBar.h"

#include "services/SDKRoot.h"
#include "services/SidebarReward.h"

using namespace platform;

void SliderBar::OnEnable() {
    if (Text* label = labelGameName2.Get()) label->SetText(GameName);
    if (Text* label = labelGameName.Get()) label->SetText(GameName);
    if (UiImage* icon = gameIcon.Get()) icon->SetSprite(IconSprite);
    // one SDK root per run: a second bar finds the first one alive
    if (!SDKRoot::Instance()) SDKRoot::EnsureRoot(sdkRootTemplate);

    // The listeners hold a handle and look the bar up on each click, so a click that arrives after
    // the bar is gone does nothing.
    Handle<SliderBar> self(this);
    if (Button* button = sliderButton.Get())
        sliderListener_ = button->OnClick().AddListener([self] {
            if (SliderBar* bar = self.Get()) bar->OnSliderButtonClick();
        });
    if (Button* button = closeButton.Get())
        closeListener_ = button->OnClick().AddListener([self] {
            if (SliderBar* bar = self.Get()) bar->OnCloseButtonClick();
        });
    if (Button* button = actionButton.Get())
        actionListener_ = button->OnClick().AddListener([self] {
            if (SliderBar* bar = self.Get()) bar->OnActionButtonClick();
        });
    UpdateButtonState();
}

void SliderBar::OnDisable() {
    if (Button* button = sliderButton.Get()) button->OnClick().RemoveListener(sliderListener_);
    if (Button* button = closeButton.Get()) button->OnClick().RemoveListener(closeListener_);
    if (Button* button = actionButton.Get()) button->OnClick().RemoveListener(actionListener_);
}

void SliderBar::OnSliderButtonClick() {
    if (GameObject* panel = panelSideBar.Get()) panel->SetActive(true);
    // The caption is recomputed on each opening, as the sidebar state may have changed since the
    // bar was enabled.
    UpdateButtonState();
}

void SliderBar::OnCloseButtonClick() {
    if (GameObject* panel = panelSideBar.Get()) panel->SetActive(false);
}

void SliderBar::UpdateButtonState() {
    if (Text* label = labelButton.Get()) label->SetText(SidebarReward::ButtonCaption());
}

void SliderBar::OnActionButtonClick() {
    Text* label = labelButton.Get();
    if (!label) return;
    // the host may answer after the bar is gone: the callbacks hold a handle, not the bar
    Handle<SliderBar> self(this);
    // The displayed text is the selector, so writing anything else into this label changes what
    // the press does. The first callback hides the panel, the second refreshes the caption.
    SidebarReward::PressActionButton(
        label->GetText(),
        [self] {
            if (SliderBar* bar = self.Get()) bar->OnCloseButtonClick();
        },
        [self] {
            if (SliderBar* bar = self.Get()) bar->UpdateButtonState();
        });
}
