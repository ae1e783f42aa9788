/*
 * Drives the home screen: Start pairs the cards with the outfit list by index, makes the models
 * and binds the two buttons. A card's tap comes back through OnItemClicked to Refresh, which reads
 * the equipped outfit again and switches markers and models to match. Callbacks hold a Handle to
 * the screen and do nothing once it is gone.
 */
#include "ui/Home.h"

#include "core/GameManager.h"
#include "core/SceneID.h"
#include "core/SceneMaster.h"
#include "items/OutfitItem.h"
#include "ui/CharacterCard.h"

#include <algorithm>

using namespace platform;

void Home::CollectCards() {
    characterCards.clear();
    for (CharacterCard* card : GetGameObject()->GetComponentsInChildren<CharacterCard>())
        characterCards.emplace_back(card);
}

void Home::Start() {
    // opened before the start-up scene (a direct start into this screen): start the game first
    if (!GameManager::Initialized())
        if (SceneMaster* master = SceneMaster::Instance()) master->OpenScene(SceneID::Main);

    OutfitItem* outfits = OutfitItem::Instance();
    const ItemDefine* define = outfits ? outfits->Define() : nullptr;
    const std::vector<std::string> list = define ? define->list : std::vector<std::string>{};
    CollectCards();
    // The shorter list sets the limit: with five cards and three outfits, cards 0 to 2 are set up
    // and the last two are left as they are.
    const size_t count = std::min(characterCards.size(), list.size());
    const std::string current = outfits ? outfits->Current() : std::string();
    Handle<Home> self(this);
    for (size_t i = 0; i < count; ++i) {
        CharacterCard* card = characterCards[i].Get();
        if (!card) continue;
        card->Init(list[i]);
        card->OnClick = [self](const std::string& id) {
            if (Home* home = self.Get()) home->OnItemClicked(id);
        };
        // an outfit without a model still gets its card
        GameObject* model = makeModel ? makeModel(list[i], previewWrapper.Get()) : nullptr;
        // Without a model no entry goes into previews, so Refresh later updates just the card.
        if (!model) continue;
        if (!previews.count(list[i])) previews[list[i]] = model;
        model->SetActive(list[i] == current);
    }

    if (Button* start = startButton.Get())
        startListener_ = start->OnClick().AddListener([self] {
            if (Home* home = self.Get()) home->OnStartClicked();
        });
    if (Button* settings = settingsButton.Get())
        settingsListener_ = settings->OnClick().AddListener([self] {
            if (Home* home = self.Get()) home->OnSettingsClicked();
        });
}

void Home::OnDestroy() {
    if (Button* start = startButton.Get()) start->OnClick().RemoveListener(startListener_);
    if (Button* settings = settingsButton.Get()) settings->OnClick().RemoveListener(settingsListener_);
}

void Home::OnItemClicked(const std::string&) { Refresh(); }

void Home::Refresh() {
    OutfitItem* outfits = OutfitItem::Instance();
    const ItemDefine* define = outfits ? outfits->Define() : nullptr;
    // Without a catalogue, cards and models keep the state they have.
    if (!define) return;
    const std::vector<std::string>& list = define->list;
    // Card i still pairs with list entry i, the same pairing and limit as in Start.
    CollectCards();
    const size_t count = std::min(characterCards.size(), list.size());
    const std::string current = outfits->Current();
    for (size_t i = 0; i < count; ++i) {
        if (CharacterCard* card = characterCards[i].Get()) card->Refresh();
        auto found = previews.find(list[i]);
        if (found != previews.end())
            if (GameObject* model = found->second.Get()) model->SetActive(list[i] == current);
    }
}

void Home::OnStartClicked() {
    if (starting_) return;
    SceneMaster* master = SceneMaster::Instance();
    if (!master) return;
    // Set only once a scene master is found, so a press without one can be repeated; after that,
    // further presses do nothing and the gameplay scene is reloaded once.
    starting_ = true;
    master->ReloadScene(SceneID::Gameplay);
    master->CloseScene(SceneID::Home);
}

void Home::OnSettingsClicked() {
    if (SceneMaster* master = SceneMaster::Instance()) master->OpenScene(SceneID::Settings);
}
