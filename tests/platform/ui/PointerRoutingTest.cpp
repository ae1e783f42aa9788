// Pointer routing: clicks need the down and the up on an interactable widget; the topmost
// graphic that catches the pointer wins; canvas groups and raycastTarget let it through.

#include "tests/platform/ui/UiTestWorld.h"

using namespace platform;

namespace {

/// Counts the clicks of a button.
std::shared_ptr<int> CountClicks(Button* button) {
    // The listener holds its own reference to the count, so the number stays valid for as long as
    // either the button or the test still uses it; capturing a local by reference would dangle
    // once this function returns.
    auto counter = std::make_shared<int>(0);
    button->OnClick().AddListener([counter] { ++*counter; });
    return counter;
}

// One press and release, given as two screen points, with the widget's own lock and its group's
// lock set separately; clicks is the total expected afterwards.
struct ClickCase {
    const char* name;
    bool interactable;
    bool groupInteractable;
    Vector2 down;
    Vector2 up;
    int clicks;
};

// readable case names in test listings
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

// the button covers 400..700 x 900..1020 on a 1080x1920 screen at scale 1
const Vector2 ON{550, 960};
// 180 below the button's bottom edge at 1020, with the same x, so only the height decides the
// miss.
const Vector2 OFF{550, 1200};

} // namespace

class ClickTest : public UiTestWorld, public ::testing::WithParamInterface<ClickCase> {};

// The button sits under a full-screen panel that carries the group, so its own flag and the
// inherited one must both allow the click. The panel has no graphic and cannot catch the pointer
// itself.
TEST_P(ClickTest, ClicksOnlyWhenInteractableAndPressedAndReleasedOnIt) {
    const ClickCase& c = GetParam();
    Canvas* canvas = MakeCanvas();
    GameObject* panel = canvas->GetGameObject()->AddChild("Panel");
    panel->AddComponent<RectTransform>()->Stretch();
    panel->AddComponent<CanvasGroup>()->SetInteractable(c.groupInteractable);
    Button* button = AddButton(panel, "Play", {550, 960});
    button->SetInteractable(c.interactable);
    auto clicks = CountClicks(button);

    Events().PointerDown(c.down);
    Events().PointerUp(c.up);
    EXPECT_EQ(*clicks, c.clicks) << c.name;
}

// The first row is the one that clicks; each later row changes a single condition from it, so a
// failure points at that condition.
INSTANTIATE_TEST_SUITE_P(Cases, ClickTest,
                         ::testing::Values(ClickCase{"down and up on it", true, true, ON, ON, 1},
                                           ClickCase{"not interactable", false, true, ON, ON, 0},
                                           ClickCase{"group not interactable", true, false, ON, ON, 0},
                                           ClickCase{"released elsewhere", true, true, ON, OFF, 0},
                                           ClickCase{"pressed elsewhere", true, true, OFF, ON, 0}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "down
                             // and up on it" becomes "down_and_up_on_it". The cast is needed
                             // because isalnum is undefined for negative char values.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(UiTestWorld, PressedLookFollowsThePointerOffAndBackOn) {
    Canvas* canvas = MakeCanvas();
    Button* button = AddButton(canvas->GetGameObject(), "Play", {550, 960});
    auto* image = button->GetComponent<UiImage>();
    auto clicks = CountClicks(button);

    Events().PointerDown(ON);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(image->Pressed());
    // Leaving the button drops the pressed look but not the press: the held pointer still belongs
    // to it, so coming back restores the look without a second down.
    Events().PointerMove(OFF);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(image->Pressed());
    Events().PointerMove(ON);
    EXPECT_TRUE(image->Pressed());
    Events().PointerUp(ON);
    EXPECT_FALSE(image->Pressed());
    EXPECT_EQ(*clicks, 1); // back on it before the release: still a click
}

TEST_F(UiTestWorld, ALaterSiblingAndAHigherSortOrderAreOnTop) {
    // the overlay canvas is made first but sorts above the main one
    Canvas* overlay = MakeCanvas({1080, 1920}, "Overlay");
    overlay->SetSortOrder(10);
    Canvas* main = MakeCanvas({1080, 1920}, "Main");

    Button* below = AddButton(main->GetGameObject(), "Below", {550, 960});
    Button* above = AddButton(main->GetGameObject(), "Above", {560, 960});
    Button* overlayButton = AddButton(overlay->GetGameObject(), "Close", {900, 300});
    auto belowClicks = CountClicks(below);
    auto aboveClicks = CountClicks(above);
    auto overlayClicks = CountClicks(overlayButton);

    Tap({550, 960}); // both main buttons are under it: the later sibling wins
    EXPECT_EQ(*aboveClicks, 1);
    EXPECT_EQ(*belowClicks, 0);
    // Below covers x from 400 to 700 and Above from 410 to 710, so 405 falls in the strip that
    // only Below has.
    Tap({405, 960}); // only the first one reaches here (it starts 10 to the left)
    EXPECT_EQ(*belowClicks, 1);

    // a full-screen blocker on the overlay canvas catches everything under it
    UiImage* blocker = AddImage(overlay->GetGameObject(), "Dim", {540, 960}, {1080, 1920});
    // As the last child added, the dim image would otherwise lie over the close button and take
    // the tap at (900, 300) as well.
    blocker->GetGameObject()->GetTransform()->SetSiblingIndex(0); // drawn under the close button
    Tap({550, 960});
    EXPECT_EQ(*aboveClicks, 1);
    Tap({900, 300});
    EXPECT_EQ(*overlayClicks, 1);
}

TEST_F(UiTestWorld, GraphicsThatAreNotRaycastTargetsLetThePointerThrough) {
    Canvas* canvas = MakeCanvas();
    Button* button = AddButton(canvas->GetGameObject(), "Play", {550, 960});
    auto clicks = CountClicks(button);
    // Added after the button and covering 250..850 x 660..1260, the glow hides the whole button
    // from the pointer.
    UiImage* glow = AddImage(canvas->GetGameObject(), "Glow", {550, 960}, {600, 600});

    Tap(ON);
    EXPECT_EQ(*clicks, 0) << "an image on top catches the pointer";
    glow->SetRaycastTarget(false);
    Tap(ON);
    EXPECT_EQ(*clicks, 1);
    // The hit list leaves the glow out altogether instead of ranking it lower.
    EXPECT_EQ(Events().Raycast(ON), std::vector<Graphic*>{button->GetComponent<UiImage>()});
}

TEST_F(UiTestWorld, ALabelOnAButtonPassesItsClickToTheButton) {
    Canvas* canvas = MakeCanvas();
    Button* button = AddButton(canvas->GetGameObject(), "Play", {550, 960});
    GameObject* label = button->GetGameObject()->AddChild("Label");
    label->AddComponent<RectTransform>()->Stretch();
    Text* text = label->AddComponent<Text>();
    text->SetText("PLAY");
    text->SetRaycastTarget(true);
    auto clicks = CountClicks(button);

    Tap(ON);
    // The front of the list is the topmost hit. The label is what the pointer strikes, yet the
    // click counts for its parent, because the text has no click handling of its own.
    EXPECT_EQ(Events().Raycast(ON).front(), text);
    EXPECT_EQ(*clicks, 1);
}

TEST_F(UiTestWorld, CanvasGroupThatDoesNotBlockLetsThePointerReachWhatIsBelow) {
    Canvas* canvas = MakeCanvas();
    Button* below = AddButton(canvas->GetGameObject(), "Below", {550, 960});
    GameObject* popup = canvas->GetGameObject()->AddChild("Popup");
    popup->AddComponent<RectTransform>()->Stretch();
    auto* group = popup->AddComponent<CanvasGroup>();
    // Same centre as Below but under a later sibling, so whichever button counts a tap shows
    // whether the popup let it through.
    Button* popupButton = AddButton(popup, "Ok", {550, 960});
    auto belowClicks = CountClicks(below);
    auto popupClicks = CountClicks(popupButton);

    Tap(ON);
    EXPECT_EQ(*popupClicks, 1);
    EXPECT_EQ(*belowClicks, 0);

    // fading out: the popup no longer blocks, the button below takes the tap
    group->SetBlocksRaycasts(false);
    group->SetAlpha(0);
    Tap(ON);
    EXPECT_EQ(*popupClicks, 1);
    EXPECT_EQ(*belowClicks, 1);
    // The image's own colour is untouched; the group's alpha of 0 is applied when the draw colour
    // is worked out.
    EXPECT_EQ(popupButton->GetComponent<UiImage>()->DrawColor().a, 0.f);

    // locked but still blocking: nothing clicks
    group->SetBlocksRaycasts(true);
    // The alpha is still 0 here, yet the button below gets no tap: blocking depends on the
    // blocking flag, not on being visible. A locked group swallows the tap instead of passing it
    // down.
    group->SetInteractable(false);
    Tap(ON);
    EXPECT_EQ(*popupClicks, 1);
    EXPECT_EQ(*belowClicks, 1);

    // a group that ignores its parents is not locked by the one above
    GameObject* inner = popup->AddChild("Inner");
    inner->AddComponent<RectTransform>()->Stretch();
    // The popup above stays locked, so the click on the inner button can only come from this group
    // cutting off the inherited lock.
    inner->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    Button* innerButton = AddButton(inner, "Inner", {550, 960});
    auto innerClicks = CountClicks(innerButton);
    Tap(ON);
    EXPECT_EQ(*innerClicks, 1);
}

TEST_F(UiTestWorld, CanvasGroupAlphasMultiplyDownTheHierarchy) {
    Canvas* canvas = MakeCanvas();
    GameObject* outer = canvas->GetGameObject()->AddChild("Outer");
    outer->AddComponent<RectTransform>()->Stretch();
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* inner = outer->AddChild("Inner");
    inner->AddComponent<RectTransform>()->Stretch();
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    UiImage* image = AddImage(inner, "Coin", {100, 100}, {50, 50});
    image->SetColor(Color(1, 1, 0, 0.8f));
    // The image's own alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(image->DrawColor().a, 0.2f);
}

TEST_F(UiTestWorld, AButtonHiddenWhileHeldDoesNotClick) {
    Canvas* canvas = MakeCanvas();
    Button* button = AddButton(canvas->GetGameObject(), "Play", {550, 960});
    auto clicks = CountClicks(button);
    Events().PointerDown(ON);
    // Hidden between the down and the up, with the release at the same point, so only the hiding
    // can cancel the click. The release must still end the press, or the pointer would be left
    // marked as down.
    button->GetGameObject()->SetActive(false);
    Events().PointerUp(ON);
    EXPECT_EQ(*clicks, 0);
    EXPECT_FALSE(Events().IsPointerDown());
}

TEST_F(UiTestWorld, TwoFingersPressTwoButtonsApart) {
    Canvas* canvas = MakeCanvas();
    Button* left = AddButton(canvas->GetGameObject(), "Left", {200, 1700});
    Button* right = AddButton(canvas->GetGameObject(), "Right", {880, 1700});
    auto leftClicks = CountClicks(left);
    auto rightClicks = CountClicks(right);

    // The last argument is the pointer's id, and each id keeps its own pressed widget. Lifting 2
    // first clicks the right button and leaves the press held by 1 alone; each up must carry the
    // id of its down.
    Events().PointerDown({200, 1700}, 1);
    Events().PointerDown({880, 1700}, 2);
    EXPECT_TRUE(left->IsPressed());
    EXPECT_TRUE(right->IsPressed());
    Events().PointerUp({880, 1700}, 2);
    EXPECT_EQ(*rightClicks, 1);
    EXPECT_TRUE(left->IsPressed());
    Events().PointerUp({200, 1700}, 1);
    EXPECT_EQ(*leftClicks, 1);
}

TEST_F(UiTestWorld, PointerOverUiReportsWhetherTheGameShouldIgnoreIt) {
    Canvas* canvas = MakeCanvas();
    AddButton(canvas->GetGameObject(), "Attack", {900, 1700});
    EXPECT_TRUE(Events().PointerDown({900, 1700}));
    Events().PointerUp({900, 1700});
    // The canvas covers this point but has no graphic there, so the press is left to the game.
    EXPECT_FALSE(Events().PointerDown({300, 300}));
    Events().PointerUp({300, 300});
    // Asked after both presses have ended: the query needs only a position, not a held pointer.
    EXPECT_TRUE(Events().IsPointerOverUi({900, 1700}));
}
