/*
 * Binds one card to an outfit and keeps its markers in step with the outfit catalogue. Init sets
 * the picture, lets Refresh decide the lock, and then reads that lock to enable the button, so
 * this order matters. A tap runs through OnClicked, which equips the outfit and passes the id on.
 */
#include "ui/CharacterCard.h"

#include "items/OutfitItem.h"

using namespace platform;

bool CharacterCard::IsLocked() const {
    GameObject* lock = locked.Get();
    return lock && lock->ActiveSelf();
}

void CharacterCard::SetID(std::string value) {
    id_ = std::move(value);
    Refresh();
}

void CharacterCard::Init(const std::string& outfitId) {
    id_ = outfitId;
    OutfitItem* outfits = OutfitItem::Instance();
    if (UiImage* image = icon.Get()) {
        // without a picture the image keeps the colour it was made with
        auto picture = outfits ? outfits->GetPreview(id_) : std::nullopt;
        image->SetSprite(picture ? picture->string() : std::string());
        if (picture) image->SetColor(Color::white);
    }
    Refresh();

    if (!button) button = GetComponent<Button>();
    Button* own = button.Get();
    if (!own) return;
    if (IsLocked()) {
        own->SetInteractable(false);
        return;
    }
    own->SetInteractable(true);
    // Calling Init again with the same button adds no second listener; with a different button the
    // listener moves over.
    if (boundButton_.Get() != own) {
        if (Button* old = boundButton_.Get()) old->OnClick().RemoveListener(clickListener_);
        Handle<CharacterCard> self(this);
        clickListener_ = own->OnClick().AddListener([self] {
            if (CharacterCard* card = self.Get()) card->OnClicked();
        });
        boundButton_ = own;
    }
}

void CharacterCard::Refresh() {
    OutfitItem* outfits = OutfitItem::Instance();
    const bool equipped = outfits && !id_.empty() && outfits->Current() == id_;
    // With no catalogue, owned is false and the card shows as locked.
    const bool owned = outfits && outfits->Owned(id_);
    if (GameObject* marker = selected.Get()) marker->SetActive(equipped);
    if (GameObject* lock = locked.Get()) lock->SetActive(!owned);
}

void CharacterCard::OnClicked() {
    if (IsLocked()) return;
    OutfitItem* outfits = OutfitItem::Instance();
    if (!outfits) return;
    // The outfit is equipped before OnClick runs, so a listener such as Home refreshes against the
    // new choice.
    outfits->SetCurrent(id_);
    if (OnClick) OnClick(id_);
}

void CharacterCard::OnDestroy() {
    if (Button* own = boundButton_.Get()) own->OnClick().RemoveListener(clickListener_);
}
