// Keyboard and gamepad focus: moves pick the nearest interactable selectable that way, submit
// presses the focused one.

#include "tests/platform/ui/UiTestWorld.h"

using namespace platform;

// Lays six buttons out as a cross around Play, with Shop off to the upper right, and drives the
// focus through the event system by direct moves and by key presses. Adding order matters as well
// as position, because the first move from no focus lands on Play, the first button added. Each
// button appends its object's name to one shared list, so a test can tell which button was pressed
// as well as how often. Quit starts locked and lies below Settings, which makes it the candidate a
// downward move has to pass over.
class NavigationTest : public UiTestWorld {
protected:
    //        [shop]          (upper right, off the middle column)
    // [left] [play] [right]
    //        [settings]
    //        [quit]          (locked)
    void SetUp() override {
        Canvas* canvas = MakeCanvas();
        GameObject* root = canvas->GetGameObject();
        play = AddButton(root, "Play", {540, 960});
        left = AddButton(root, "Left", {160, 960});
        right = AddButton(root, "Right", {920, 960});
        shop = AddButton(root, "Shop", {900, 600});
        settings = AddButton(root, "Settings", {540, 1300});
        quit = AddButton(root, "Quit", {540, 1600});
        quit->SetInteractable(false);
        for (Button* b : {play, left, right, shop, settings, quit})
            b->OnClick().AddListener([this, b] { clicked.push_back(b->GetGameObject()->Name()); });
    }

    Button *play, *left, *right, *shop, *settings, *quit;
    std::vector<std::string> clicked;
};

TEST_F(NavigationTest, TheFirstMoveFocusesTheFirstSelectable) {
    EXPECT_EQ(Events().Selected(), nullptr);
    // With nothing focused the direction only wakes the focus: Down lands on play itself, not on
    // settings below it.
    EXPECT_TRUE(Events().Navigate(MoveDirection::Down));
    EXPECT_EQ(Events().Selected(), play);
    EXPECT_TRUE(play->IsSelected());
}

TEST_F(NavigationTest, MovesPickTheNearestSelectableInThatDirection) {
    struct Case {
        Button* from;
        MoveDirection move;
        Button* to;
    };
    // Each case sets its own start, so no row depends on where the previous one ended. From right
    // at (920, 960), shop at (900, 600) is 360 up and only 20 across; from play it is 360 both
    // ways and still accepted.
    const Case cases[] = {
        {play, MoveDirection::Right, right},   {play, MoveDirection::Left, left},
        {play, MoveDirection::Down, settings}, {settings, MoveDirection::Up, play},
        {right, MoveDirection::Up, shop},      {left, MoveDirection::Right, play},
        {play, MoveDirection::Up, shop}, // the only one above
    };
    for (const Case& c : cases) {
        Events().SetSelected(c.from);
        EXPECT_TRUE(Events().Navigate(c.move)) << c.from->GetGameObject()->Name();
        EXPECT_EQ(Events().Selected(), c.to)
            << "from " << c.from->GetGameObject()->Name() << " moving " << static_cast<int>(c.move);
    }
}

TEST_F(NavigationTest, LockedWidgetsAndEmptyDirectionsAreSkipped) {
    Events().SetSelected(settings);
    EXPECT_FALSE(Events().Navigate(MoveDirection::Down)) << "quit below is locked";
    EXPECT_EQ(Events().Selected(), settings);
    // Unlocking makes the same move from settings succeed, which shows that the lock, not the
    // distance of 300, stopped it before.
    quit->SetInteractable(true);
    EXPECT_TRUE(Events().Navigate(MoveDirection::Down));
    EXPECT_EQ(Events().Selected(), quit);
    Events().SetSelected(left);
    EXPECT_FALSE(Events().Navigate(MoveDirection::Left));
    EXPECT_EQ(Events().Selected(), left);
    EXPECT_TRUE(left->IsSelected());
}

TEST_F(NavigationTest, SubmitPressesTheFocusedButton) {
    EXPECT_FALSE(Events().Submit()) << "nothing focused";
    // The keys take the same route as the direct calls: Down focuses play, Right moves on to the
    // right button, and Enter clicks that one alone.
    Events().PressKey(UiKey::Down); // focuses play
    Events().PressKey(UiKey::Right);
    Events().PressKey(UiKey::Enter);
    EXPECT_EQ(clicked, std::vector<std::string>{"Right"});
    Events().SetSelected(quit);
    EXPECT_FALSE(Events().Submit()) << "a locked button does not press";
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(NavigationTest, AnEditingFieldKeepsLeftAndRightForItsCaret) {
    UiImage* box = AddImage(play->GetGameObject()->Parent(), "Name", {540, 300}, {600, 120});
    auto* field = box->GetGameObject()->AddComponent<InputField>();
    field->SetText("Kim");
    Events().SetSelected(field);
    Events().Submit(); // starts editing
    ASSERT_TRUE(field->IsEditing());
    EXPECT_TRUE(Events().PressKey(UiKey::Left));
    // The caret started after the third letter of "Kim", so one step left puts it at 2.
    EXPECT_EQ(field->CaretPosition(), 2);
    EXPECT_EQ(Events().Selected(), field);
    // One press both ends the editing and moves the focus. From (540, 300) play is 660 straight
    // down, while shop is about 469 away, 300 down and 360 across.
    EXPECT_TRUE(Events().PressKey(UiKey::Down)); // leaves the field
    EXPECT_FALSE(field->IsEditing());
    // play lies straight below; shop is nearer but off to the side, and alignment counts more
    EXPECT_EQ(Events().Selected(), play);
}
