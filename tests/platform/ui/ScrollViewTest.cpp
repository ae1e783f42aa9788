// Scroll view: the content follows a drag, coasts after the release while slowing down, stops
// at its bounds, and its normalised position maps to where the content is.

#include "tests/platform/ui/UiTestWorld.h"

#include <cmath>

using namespace platform;

namespace {

constexpr float DT = 1.f / 60.f;

} // namespace

class ScrollViewTest : public UiTestWorld {
protected:
    // a 600x800 viewport at the canvas' top-left (on a half-size screen, scale 1/2) showing a
    // 600x2000 list anchored to its top
    void SetUp() override {
        canvas = MakeCanvas({540, 960});
        RectTransform* viewport =
            AddBox(canvas->GetGameObject(), "Scroll", {0, 0}, {0, 0}, {0, 0}, {600, 800});
        viewport->GetGameObject()->AddComponent<UiImage>(); // catches the pointer between rows
        viewport->GetGameObject()->AddComponent<RectMask>();
        content = AddBox(viewport->GetGameObject(), "Content", {0, 0}, {0, 0}, {0, 0}, {600, 2000});
        scroll = viewport->GetGameObject()->AddComponent<ScrollView>();
        scroll->SetContent(content);
        Step();
    }

    // drags from a screen point by a screen offset over some frames, then lets go
    void Drag(Vector2 from, Vector2 by, int frames) {
        Events().PointerDown(from);
        for (int i = 1; i <= frames; ++i) {
            Events().PointerMove(from + by * (float(i) / frames));
            Step(1, DT);
        }
        Events().PointerUp(from + by);
    }

    Canvas* canvas = nullptr;
    RectTransform* content = nullptr;
    ScrollView* scroll = nullptr;
};

TEST_F(ScrollViewTest, NormalisedPositionMapsToTheContentOffset) {
    // 1200 of the 2000 units are hidden: top shown = 1, bottom shown = 0
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.f);
    scroll->SetVerticalNormalizedPosition(0.f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, -1200.f);
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, -900.f);
    content->SetAnchoredPosition({0, -300});
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.75f);
    // the content is as wide as the viewport: nothing to scroll sideways
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.f);
}

TEST_F(ScrollViewTest, DragMovesTheContentWithTheFingerInReferenceUnits) {
    Events().PointerDown({100, 300});
    Events().PointerMove({100, 250}); // 50 screen pixels up: past the 10-pixel threshold
    Events().PointerMove({130, 200}); // 100 up and 30 right: only the vertical axis scrolls
    EXPECT_TRUE(scroll->IsDragging());
    // 100 screen pixels at scale 1/2 are 200 units, counted from where the drag began
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, -100.f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0.f);
    Events().PointerUp({130, 200});
    EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(ScrollViewTest, ReleasedContentCoastsAndSlowsDown) {
    // flick upward: 200 screen pixels (400 units) in 10 frames
    Drag({100, 350}, {0, -200}, 10);
    float v0 = scroll->Velocity().y;
    ASSERT_LT(v0, -500.f) << "the flick's speed carries over";
    float y0 = content->AnchoredPosition().y;

    Step(1, DT);
    float v1 = scroll->Velocity().y;
    // one frame of coasting keeps decelerationRate^dt of the speed
    EXPECT_NEAR(v1, v0 * std::pow(0.135f, DT), 1e-2f);
    EXPECT_LT(content->AnchoredPosition().y, y0) << "still moving up";

    // speeds keep falling and the content comes to rest without leaving its bounds
    float previous = std::fabs(v1);
    for (int i = 0; i < 60; ++i) {
        Step(1, DT);
        float speed = std::fabs(scroll->Velocity().y);
        EXPECT_LE(speed, previous);
        previous = speed;
    }
    RunFor(5);
    EXPECT_EQ(scroll->Velocity(), Vector2(0));
    EXPECT_GE(content->AnchoredPosition().y, -1200.f);
}

TEST_F(ScrollViewTest, ContentStopsAtItsBoundsWithoutOvershoot) {
    Drag({100, 100}, {0, 300}, 5); // pulling down at the top: nothing to show above
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.f);
    RunFor(1);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.f);

    // a hard flick to the bottom stops exactly there, with no speed left
    Drag({100, 390}, {0, -380}, 3);
    RunFor(2);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, -1200.f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.f);
    EXPECT_EQ(scroll->Velocity(), Vector2(0));
}

TEST_F(ScrollViewTest, WithoutInertiaTheContentStopsOnRelease) {
    scroll->SetInertia(false);
    Drag({100, 350}, {0, -200}, 10);
    float y = content->AnchoredPosition().y;
    RunFor(1);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, y);
}

TEST_F(ScrollViewTest, DraggingFromAButtonScrollsInsteadOfClicking) {
    // a shop row inside the list
    UiImage* row = AddImage(content->GetGameObject(), "Row", {300, 100}, {600, 150});
    auto* buy = row->GetGameObject()->AddComponent<Button>();
    buy->SetTargetGraphic(row);
    int clicks = 0;
    buy->OnClick().AddListener([&] { ++clicks; });

    Tap({150, 50}); // a tap on the row still clicks
    EXPECT_EQ(clicks, 1);

    Events().PointerDown({150, 50});
    EXPECT_TRUE(buy->IsPressed());
    Events().PointerMove({150, 20});
    EXPECT_FALSE(buy->IsPressed()) << "the drag took the pointer";
    Events().PointerUp({150, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.f) << "back where the drag started";
}

TEST_F(ScrollViewTest, RowsOutsideTheViewportDoNotCatchThePointer) {
    // a row at units 1000..1150 is below the 800-unit viewport
    UiImage* hidden = AddImage(content->GetGameObject(), "Hidden", {300, 1075}, {600, 150});
    auto* button = hidden->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    Tap({150, 537}); // screen y 537 = unit 1075, outside the viewport's 0..400 pixels
    EXPECT_EQ(clicks, 0);
    scroll->SetVerticalNormalizedPosition(0.5f); // the content moves up by 600 units
    Tap({150, (1075.f - 600.f) / 2});            // where the row is now, inside the viewport
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTestWorld, AHorizontalListScrollsSidewaysAndReportsItsPosition) {
    Canvas* canvas = MakeCanvas();
    // a 1000-unit strip showing a 3000-unit row of outfits, anchored to its left
    RectTransform* viewport =
        AddBox(canvas->GetGameObject(), "Strip", {0, 0}, {0, 0}, {40, 500}, {1000, 300});
    viewport->GetGameObject()->AddComponent<UiImage>();
    RectTransform* content = AddBox(viewport->GetGameObject(), "Row", {0, 0}, {0, 0}, {0, 0}, {3000, 300});
    auto* scroll = viewport->GetGameObject()->AddComponent<ScrollView>();
    scroll->SetContent(content);
    scroll->SetHorizontal(true);
    scroll->SetVertical(false);
    std::vector<Vector2> reported;
    scroll->OnValueChanged().AddListener([&](Vector2 v) { reported.push_back(v); });
    Step();

    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.f) << "nothing to scroll up or down";
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -1000.f);

    // the drag begins at the 10-pixel threshold; 500 pixels (scale 1) further left show 500
    // more units: 1500 of the 2000 hidden
    Events().PointerDown({600, 650});
    Events().PointerMove({590, 650});
    Events().PointerMove({90, 660});
    Step();
    Events().PointerUp({90, 660});
    scroll->StopMovement();
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -1500.f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.f);
    ASSERT_FALSE(reported.empty());
    EXPECT_FLOAT_EQ(reported.back().x, 0.75f);
}

TEST_F(UiTestWorld, ContentOutsideTheViewportIsLogged) {
    Canvas* canvas = MakeCanvas();
    RectTransform* viewport = AddBox(canvas->GetGameObject(), "List", {0, 0}, {0, 0}, {0, 0}, {600, 800});
    RectTransform* stray = AddBox(canvas->GetGameObject(), "Stray", {0, 0}, {0, 0}, {0, 0}, {600, 2000});
    auto* scroll = viewport->GetGameObject()->AddComponent<ScrollView>();
    LogCapture log;
    scroll->SetContent(stray);
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "UI: scroll view 'List' has content 'Stray' that is not a child of its viewport"),
              1);
}
