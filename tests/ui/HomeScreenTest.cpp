// The home screen: cards bound to the catalogue in order, equipping by tapping an owned card,
// locked cards, the name box and the sidebar bar.

#include "core/Profile.h"
#include "items/OutfitItem.h"
#include "services/SDKRoot.h"
#include "services/SidebarReward.h"
#include "tests/ui/ScreenTestWorld.h"
#include "ui/CharacterCard.h"
#include "ui/Home.h"
#include "ui/PlayerNameField.h"
#include "ui/SliderBar.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// Opens the home screen in a test world and works its cards, buttons, name box and sidebar bar as
// a player would. Most tests prepare the catalogue, profile or store, call OpenHome, press
// something, and then compare the visible markers with the stored state. CardOf finds a card by
// outfit id, and Shown reads whether a marker or model is switched on. One test builds its own
// small screen by hand, to have more cards than outfits.
class HomeScreen : public ScreenTestWorld {
protected:
    Home* OpenHome() {
        Open(SceneID::Home);
        Home* home = FindObjectOfType<Home>();
        EXPECT_NE(home, nullptr);
        return home;
    }
    // Card handles that are empty are passed over, and an id that no card carries gives null.
    static CharacterCard* CardOf(Home* home, const std::string& id) {
        for (auto& card : home->characterCards)
            if (card && card->ID() == id) return card.Get();
        return nullptr;
    }
    // An unset handle counts as not shown. Only the object's own switch is read, so an inactive
    // parent makes no difference.
    static bool Shown(const Handle<GameObject>& object) { return object && object->ActiveSelf(); }
};

TEST_F(HomeScreen, TappingAnOwnedCardEquipsItsOutfitAndSwapsTheModel) {
    OutfitItem* outfits = OutfitItem::Instance();
    const std::vector<std::string> list = outfits->Define()->list;
    // Unlocked before the screen opens, because whether a card's button can be pressed is decided
    // when the card is set up.
    outfits->Unlock(list[1], false);
    Home* home = OpenHome();
    ASSERT_EQ(home->characterCards.size(), list.size());
    ASSERT_EQ(home->previews.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(home->characterCards[i]->ID(), list[i]);
    EXPECT_TRUE(Shown(CardOf(home, list[0])->selected));
    EXPECT_TRUE(Shown(home->previews[list[0]]));

    CardOf(home, list[1])->button->Press();
    EXPECT_EQ(outfits->Current(), list[1]);
    // Exactly one marker and one model may be on, so the old outfit's must have been switched off
    // as well.
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(Shown(home->characterCards[i]->selected), i == 1) << list[i];
        EXPECT_EQ(Shown(home->previews[list[i]]), i == 1) << list[i];
    }
}

TEST_F(HomeScreen, ALockedCardDoesNothingAndStaysDisabledUntilTheScreenIsBuiltAgain) {
    OutfitItem* outfits = OutfitItem::Instance();
    const std::vector<std::string> list = outfits->Define()->list;
    Home* home = OpenHome();
    CharacterCard* card = CardOf(home, list[2]);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->IsLocked());
    EXPECT_FALSE(card->button->Interactable());
    // Calls the handler directly, past the disabled button, to show that the card itself also
    // refuses a locked outfit.
    card->OnClicked();
    EXPECT_EQ(outfits->Current(), list[0]);

    outfits->Unlock(list[2], false);
    // Refresh updates the lock marker only; the button keeps the state it got at setup.
    home->Refresh();
    EXPECT_FALSE(card->IsLocked()) << "the lock follows the catalogue";
    EXPECT_FALSE(card->button->Interactable()) << "the button is decided when the card is set up";
}

TEST_F(HomeScreen, CardsBeyondTheCatalogueAreLeftAsBuilt) {
    // a catalogue of three outfits under a screen with five cards
    const auto dir = std::filesystem::temp_directory_path() / ("kb-home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "OutfitItem.json") << R"({"templateFolder":"Outfits","list":["A","B","C"]})";
    const auto savedRoots = Resources::Roots();
    Resources::SetRoots({dir});

    GameObject* screen = GameObject::Create("Screen");
    // Kept inactive while it is built, so the components do not start before their markers,
    // buttons and model maker are set.
    screen->SetActive(false);
    std::vector<CharacterCard*> cards;
    for (int i = 0; i < 5; ++i) {
        GameObject* go = screen->AddChild("Card " + std::to_string(i));
        auto* card = go->AddComponent<CharacterCard>();
        card->selected = go->AddChild("Selected");
        card->locked = go->AddChild("Locked");
        card->button = go->AddComponent<Button>();
        cards.push_back(card);
    }
    auto* home = screen->AddComponent<Home>();
    std::vector<std::string> made;
    // Stands in for loading real models, which the made-up ids do not have, and records the order
    // in which they are asked for.
    home->makeModel = [&made](const std::string& id, Transform*) {
        made.push_back(id);
        return GameObject::Create("Model " + id);
    };
    screen->SetActive(true);
    Step();

    EXPECT_EQ(made, (std::vector<std::string>{"A", "B", "C"}));
    // The cards follow the list by position: index 1 gives 'A' + 1, which is "B".
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cards[i]->ID(), std::string(1, static_cast<char>('A' + i)));
    EXPECT_TRUE(Shown(cards[0]->selected));
    // Only the first outfit is owned at the start, so the second card shows its lock.
    EXPECT_TRUE(Shown(cards[1]->locked));
    // Cards 3 and 4 have no outfit. They get no id, and both markers stay on as created, a pair
    // that shows the setup never touched them.
    for (int i = 3; i < 5; ++i) {
        EXPECT_TRUE(cards[i]->ID().empty());
        EXPECT_TRUE(Shown(cards[i]->selected)) << "markers as built";
        EXPECT_TRUE(Shown(cards[i]->locked));
    }
    Resources::SetRoots(savedRoots);
    std::filesystem::remove_all(dir);
}

TEST_F(HomeScreen, StartReloadsTheMatchAndClosesHomeOnce) {
    Home* home = OpenHome();
    // Drops what opening the screen queued, so only the actions of the start button are compared.
    SceneMaster::Instance()->sceneActions.clear();
    home->startButton->Press();
    // The second press must queue nothing more, and the match reload has to come before the
    // closing of the home screen.
    home->startButton->Press();
    using Action = SceneMaster::SceneActionType;
    EXPECT_EQ(Queued(), (std::vector{std::make_pair(Action::Reload, SceneID::Gameplay),
                                     std::make_pair(Action::Close, SceneID::Home)}));
}

TEST_F(HomeScreen, TheNameBoxShowsAndStoresTheProfileName) {
    Profile::Instance()->SetPlayerName("Rex");
    OpenHome();
    auto* name = FindObjectOfType<PlayerNameField>();
    ASSERT_NE(name, nullptr);
    InputField* field = name->inputField.Get();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetText(), "Rex");
    // The field must be active to take typed text, which then goes in after the existing "Rex".
    field->ActivateInputField();
    field->InsertText("和Mo");
    // Stored as the text changes, without a separate confirmation.
    EXPECT_EQ(Profile::Instance()->PlayerName(), "Rex和Mo");
}

TEST_F(HomeScreen, TheSidebarBarMakesOneSdkRootAndFollowsTheSidebarFlags) {
    OpenHome();
    OpenHome(); // a second bar in the same run
    // The first bar made the SDK root, and the second has to find and reuse it.
    EXPECT_EQ(FindObjectsOfType<SDKRoot>(true).size(), 1u);
    auto* bar = FindObjectOfType<SliderBar>();
    ASSERT_NE(bar, nullptr);
    bar->sliderButton->Press();
    EXPECT_TRUE(bar->panelSideBar->ActiveSelf());
    EXPECT_EQ(bar->labelButton->GetText(), SidebarReward::CAPTION_VISIT);
    bar->actionButton->Press();
    EXPECT_FALSE(bar->panelSideBar->ActiveSelf());
    EXPECT_EQ(sdk->sidebarVisits, 1);

    // Writes the flag that a launch from the sidebar leaves in the store. The panel is closed at
    // this point, so the new caption is picked up when it opens again.
    Store::SetInt(SidebarReward::LAUNCH_FROM_SIDEBAR_KEY, 1);
    bar->sliderButton->Press();
    EXPECT_EQ(bar->labelButton->GetText(), SidebarReward::CAPTION_TAKE_GIFT);
    bar->actionButton->Press();
    EXPECT_EQ(Store::GetInt(SidebarReward::GIFT_KEY, 0), 1);
    EXPECT_EQ(Store::GetInt(SidebarReward::NO_AD_TIME_KEY, 0), 1);
    // The panel is still open after the gift, so the label has to change in place.
    EXPECT_EQ(bar->labelButton->GetText(), SidebarReward::CAPTION_GIFT_TAKEN);
    bar->actionButton->Press();
    EXPECT_EQ(bar->labelButton->GetText(), SidebarReward::CAPTION_GIFT_TAKEN);
    // Still one visit: neither taking the gift nor pressing again afterwards opens the sidebar.
    EXPECT_EQ(sdk->sidebarVisits, 1);
}

} // namespace
