// Rectangle layout: anchors, pivot, size and nesting, scaled to a portrait and a landscape
// screen from the 1080x1920 reference.

#include "tests/platform/ui/UiTestWorld.h"

using namespace platform;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    constexpr float TOLERANCE = 0.01f; // a hundredth of a pixel
    EXPECT_NEAR(actual.x, expected.x, TOLERANCE) << what;
    EXPECT_NEAR(actual.y, expected.y, TOLERANCE) << what;
    EXPECT_NEAR(actual.width, expected.width, TOLERANCE) << what;
    EXPECT_NEAR(actual.height, expected.height, TOLERANCE) << what;
}

struct ScaleCase {
    Vector2 screen;
    float match;
    float scale;
};

// readable case names in test listings
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

} // namespace

class CanvasScaleTest : public UiTestWorld, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaleTest, ScaleBlendsWidthAndHeightInLogSpace) {
    const ScaleCase& c = GetParam();
    Canvas* canvas = MakeCanvas(c.screen);
    canvas->SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    Rect r = canvas->CanvasRect();
    EXPECT_NEAR(r.width * c.scale, c.screen.x, 1e-2f);
    EXPECT_NEAR(r.height * c.scale, c.screen.y, 1e-2f);
}

// 1280x720 against 1080x1920: the width ratio is 32/27, the height ratio 3/8; halfway in log
// space is their geometric mean, sqrt(32/27 * 3/8) = 2/3
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScaleTest,
    ::testing::Values(ScaleCase{{1080, 1920}, 0.5f, 1.f}, ScaleCase{{540, 960}, 0.5f, 0.5f},
                      ScaleCase{{540, 960}, 0.f, 0.5f}, ScaleCase{{1280, 720}, 0.f, 32.f / 27.f},
                      ScaleCase{{1280, 720}, 1.f, 3.f / 8.f}, ScaleCase{{1280, 720}, 0.5f, 2.f / 3.f}));

// the canvas is 1080x1920 units on the portrait screen (scale 1/2) and 1920x1080 units on the
// landscape one (scale 2/3); each box's expected rectangle is worked out in units, then scaled
TEST_F(UiTestWorld, AnchorsAndPivotPlaceBoxesOnPortraitAndLandscapeScreens) {
    struct Screen {
        Vector2 size;
        float scale;
    };
    for (Screen screen : {Screen{{540, 960}, 0.5f}, Screen{{1280, 720}, 2.f / 3.f}}) {
        Canvas* canvas = MakeCanvas(screen.size);
        GameObject* root = canvas->GetGameObject();
        const float W = screen.size.x / screen.scale, H = screen.size.y / screen.scale;
        auto scaled = [&](Rect r) {
            return Rect(r.x * screen.scale, r.y * screen.scale, r.width * screen.scale,
                        r.height * screen.scale);
        };
        std::string where =
            " on " + std::to_string(int(screen.size.x)) + "x" + std::to_string(int(screen.size.y));

        // the joystick: bottom-left corner, 60 in from both edges
        auto* joystick = AddBox(root, "Joystick", {0, 1}, {0, 1}, {60, -60}, {400, 400});
        ExpectRect(joystick->ScreenRect(), scaled({60, H - 460, 400, 400}), "joystick" + where);

        // the level bar: top centre, 40 down
        auto* bar = AddBox(root, "LevelBar", {0.5f, 0}, {0.5f, 0}, {0, 40}, {600, 80});
        ExpectRect(bar->ScreenRect(), scaled({W / 2 - 300, 40, 600, 80}), "level bar" + where);

        // a panel stretched over the screen with insets
        GameObject* panelObject = root->AddChild("Panel");
        auto* panel = panelObject->AddComponent<RectTransform>();
        panel->Stretch(20, 100, 20, 100);
        ExpectRect(panel->ScreenRect(), scaled({20, 100, W - 40, H - 200}), "stretched panel" + where);

        // a card in the bottom-right corner and a header filling its top half less 10 all round
        auto* card = AddBox(root, "Card", {1, 1}, {1, 1}, {-40, -40}, {500, 300});
        GameObject* headerObject = card->GetGameObject()->AddChild("Header");
        auto* header = headerObject->AddComponent<RectTransform>();
        header->SetAnchors({0, 0}, {1, 0.5f});
        header->SetSizeDelta({-20, -20});
        ExpectRect(card->ScreenRect(), scaled({W - 540, H - 340, 500, 300}), "card" + where);
        ExpectRect(header->ScreenRect(), scaled({W - 530, H - 330, 480, 130}), "card header" + where);

        DestroyImmediate(canvas->GetGameObject());
    }
}

TEST_F(UiTestWorld, TransformScaleShrinksABranchAroundItsPivot) {
    Canvas* canvas = MakeCanvas();
    // an 800x400 panel centred on the 1080x1920 canvas, popping in at half size
    auto* panel = AddBox(canvas->GetGameObject(), "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 400});
    panel->GetTransform()->SetLocalScale({0.5f, 0.5f, 1});
    auto* corner = AddBox(panel->GetGameObject(), "Corner", {0, 0}, {0, 0}, {0, 0}, {100, 100});

    ExpectRect(panel->LayoutRect(), {140, 760, 800, 400}, "panel layout");
    ExpectRect(panel->ScreenRect(), {340, 860, 400, 200}, "scaled panel");
    // the child's corner sits at the panel's corner, halfway to the panel's centre (540, 960)
    ExpectRect(corner->ScreenRect(), {340, 860, 50, 50}, "child of scaled panel");
    EXPECT_NEAR(corner->PixelsPerUnit().x, 0.5f, 1e-6f);
}

TEST_F(UiTestWorld, AnObjectWithoutARectanglePassesItsParentsOn) {
    Canvas* canvas = MakeCanvas({540, 960});
    GameObject* folder = canvas->GetGameObject()->AddChild("Buttons");
    auto* corner = AddBox(folder, "Settings", {1, 0}, {1, 0}, {-20, 20}, {100, 100});
    ExpectRect(corner->ScreenRect(), {480, 10, 50, 50}, "box under a plain object");
    // outside every canvas there is nothing to lay out against: a box around the origin
    GameObject* loose = GameObject::Create("Loose");
    auto* box = AddBox(loose, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    ExpectRect(box->ScreenRect(), {-5, -5, 10, 10}, "box outside a canvas");
}

TEST_F(UiTestWorld, BadCanvasSizesAreLoggedAndIgnored) {
    LogCapture log;
    Canvas* canvas = MakeCanvas({540, 960});
    canvas->SetScreenSize({0, 960});
    canvas->SetReferenceResolution({1080, -1});
    EXPECT_EQ(canvas->ScreenSize(), Vector2(540, 960));
    EXPECT_EQ(canvas->ReferenceResolution(), Vector2(1080, 1920));
    EXPECT_EQ(log.Count(LogLevel::Warning, "UI: screen size must be positive"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "UI: reference resolution must be positive"), 1);
}

TEST_F(UiTestWorld, LayoutGroupStacksActiveChildrenAndFitsItsContent) {
    Canvas* canvas = MakeCanvas();
    // a list 600 wide anchored to the top-left, growing downward as rows arrive
    RectTransform* list = AddBox(canvas->GetGameObject(), "List", {0, 0}, {0, 0}, {0, 0}, {600, 10});
    auto* group = list->GetGameObject()->AddComponent<LayoutGroup>();
    group->SetSpacing(10);
    group->SetPadding(20, 30, 20, 40);
    group->SetFitContent(true);
    RectTransform* rows[4];
    for (int i = 0; i < 4; ++i)
        rows[i] = AddBox(list->GetGameObject(), "Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 100});
    rows[2]->GetGameObject()->SetActive(false);

    // 30 + 100 + 10 + 100 + 10 + 100 + 40: three rows, the hidden one leaves no gap
    EXPECT_FLOAT_EQ(group->Rebuild(), 390.f);
    ExpectRect(rows[0]->LayoutRect(), {20, 30, 560, 100}, "first row, stretched across");
    ExpectRect(rows[1]->LayoutRect(), {20, 140, 560, 100}, "second row");
    ExpectRect(rows[3]->LayoutRect(), {20, 250, 560, 100}, "the row after the hidden one");
    EXPECT_FLOAT_EQ(list->LayoutRect().height, 390.f);

    // across: children keep their own widths when not stretched
    group->SetAxis(LayoutAxis::Horizontal);
    group->SetStretchAcross(false);
    group->SetFitContent(false);
    Step(); // laid out after the frame's updates
    ExpectRect(rows[0]->LayoutRect(), {20, 30, 560, 100}, "first item");
    ExpectRect(rows[1]->LayoutRect(), {590, 30, 560, 100}, "second item, 10 after the first");
}
