// Drawing: the font atlas, the draw list built from the canvases, and pixels drawn through
// OpenGL in an off-screen context (skipped where no context can be made).

#include "platform/ui/UiGlBackend.h"
#include "platform/ui/UiRenderer.h"
#include "tests/platform/ui/UiTestWorld.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <filesystem>

using namespace platform;

namespace {

// Tests that expect real glyphs or pixels call this first and skip when either default font file
// is absent, so a machine without the fonts does not report failures.
bool FontsInstalled() {
    UiFontSettings s;
    return std::filesystem::exists(s.regularPath) && std::filesystem::exists(s.chinesePath);
}

} // namespace

TEST(UiFontAtlasTest, ChineseGlyphsAreBakedOnceTheirTextIsRegistered) {
    if (!FontsInstalled()) GTEST_SKIP() << "DejaVu or WenQuanYi fonts are not installed";
    UiFontAtlas fonts;
    EXPECT_TRUE(fonts.NeedsBuild());
    // The first build holds Latin letters, accented ones included, without any registration.
    // Chinese characters are baked only on request.
    ASSERT_TRUE(fonts.Build());
    EXPECT_TRUE(fonts.HasGlyph(U'A'));
    EXPECT_TRUE(fonts.HasGlyph(U'é', true));
    EXPECT_FALSE(fonts.HasGlyph(U'金')) << "not registered yet";

    fonts.AddText("获得金币");
    EXPECT_TRUE(fonts.NeedsBuild());
    // Read between AddText and Build, so the step of one checked below belongs to the build and
    // not to the registration.
    int revision = fonts.Revision();
    ASSERT_TRUE(fonts.Build());
    EXPECT_EQ(fonts.Revision(), revision + 1);
    EXPECT_TRUE(fonts.HasGlyph(U'金'));
    EXPECT_TRUE(fonts.HasGlyph(U'币', true)) << "the bold face has them merged too";
    // Both ideographs were registered above and the Latin letters are there from the start, so the
    // atlas must notice that nothing is missing and not ask for another build.
    fonts.AddText("金币 coins");
    EXPECT_FALSE(fonts.NeedsBuild()) << "nothing new";

    // bold is wider; a Chinese character is nearly as wide as the line is high (the pixel
    // size spans ascent to descent, so the em square is a little smaller)
    EXPECT_GT(fonts.MeasureWidth("WIN", true, 40), fonts.MeasureWidth("WIN", false, 40));
    float chinese = fonts.MeasureWidth("金币", false, 40);
    // Two characters at 40 pixels: the limits are 56 and 84, so each character may be between 28
    // and 42 wide.
    EXPECT_GT(chinese, 2 * 0.7f * 40);
    EXPECT_LT(chinese, 2 * 1.05f * 40);
    EXPECT_GT(fonts.TextureSize().x, 0.f);
}

TEST(UiFontAtlasTest, AMissingFontIsLoggedAndTheBuiltInFontStandsIn) {
    // The error is expected, so it is kept off the console; LogCapture still counts it. The switch
    // is global, so it is turned back on at the end.
    Log::SetConsoleEnabled(false);
    LogCapture log;
    UiFontSettings settings;
    settings.regularPath = "/nonexistent/Regular.ttf";
    settings.boldPath = "/nonexistent/Bold.ttf";
    UiFontAtlas fonts(settings);
    // Build succeeds even though both files are absent. A caller learns of the missing font from
    // the log, not from the return value.
    ASSERT_TRUE(fonts.Build());
    EXPECT_EQ(log.Count(LogLevel::Error, "UI: font /nonexistent/Regular.ttf not found"), 1);
    EXPECT_TRUE(fonts.HasGlyph(U'A'));
    EXPECT_GT(fonts.MeasureWidth("A", false, 20), 0.f);
    Log::SetConsoleEnabled(true);
}

// These tests need a world with canvases but no GL context, since BuildDrawData only fills vertex
// and index lists in memory.
class UiDrawListTest : public UiTestWorld {};

TEST_F(UiDrawListTest, CanvasesBecomeOneDrawListAndInvisibleBranchesAreSkipped) {
    if (!FontsInstalled()) GTEST_SKIP() << "fonts are not installed";
    UiRenderer renderer;
    Canvas* canvas = MakeCanvas({540, 960});
    AddImage(canvas->GetGameObject(), "Panel", {540, 960}, {800, 600});
    RectTransform* labelBox =
        AddBox(canvas->GetGameObject(), "Title", {0.5f, 0}, {0.5f, 0}, {0, 100}, {900, 120});
    auto* title = labelBox->GetGameObject()->AddComponent<Text>();
    // The tags choose the bold face and draw nothing themselves. Two ideographs and the seven
    // letters of Victory are the nine glyphs counted below, giving 4 + 36 = 40 vertices.
    title->SetText("<b>胜利</b> Victory");
    GameObject* hidden = canvas->GetGameObject()->AddChild("Hidden");
    hidden->AddComponent<RectTransform>()->Stretch();
    // Zero alpha on the group must drop the whole branch. Faded is opaque itself, so without this
    // rule three graphics would be counted instead of two.
    hidden->AddComponent<CanvasGroup>()->SetAlpha(0);
    AddImage(hidden, "Faded", {540, 960}, {100, 100});

    renderer.BuildDrawData({540, 960});
    EXPECT_EQ(renderer.GraphicsDrawn(), 2);
    EXPECT_TRUE(renderer.Fonts().HasGlyph(U'胜', true)) << "labels register their characters";
    // one quad for the square panel and one per visible glyph (the space draws none)
    EXPECT_EQ(renderer.VertexCount(), 4 + 4 * 9);
    EXPECT_EQ(renderer.IndexCount() % 3, 0);
    // The labels' characters are gathered before the atlas is built, so a single build covers
    // them. Building first and finding the Chinese text afterwards would take a second one.
    EXPECT_EQ(renderer.Fonts().Revision(), 1);
    renderer.BuildDrawData({540, 960});
    EXPECT_EQ(renderer.Fonts().Revision(), 1) << "no rebuild without new characters";
}

TEST_F(UiDrawListTest, ShadowAndOutlineStampTheLabelAgain) {
    if (!FontsInstalled()) GTEST_SKIP() << "fonts are not installed";
    UiRenderer renderer;
    Canvas* canvas = MakeCanvas({540, 960});
    RectTransform* box =
        AddBox(canvas->GetGameObject(), "Tag", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
    auto* tag = box->GetGameObject()->AddComponent<Text>();
    tag->SetText("Rex");
    struct Case {
        bool shadow, outline;
        int copies;
    };
    // one quad per glyph per copy: the label, plus one shadow, plus eight rim stamps
    for (Case c : {Case{false, false, 1}, Case{true, false, 2}, Case{false, true, 9}, Case{true, true, 10}}) {
        // The same label is used in every round, so both switches are set each time and nothing
        // carries over from the round before.
        tag->SetShadow(c.shadow);
        tag->SetOutline(c.outline);
        renderer.BuildDrawData({540, 960});
        // Three glyphs make 12 vertices a copy, so the rounds expect 12, 24, 108 and 120. With
        // both effects on there are 1 + 1 + 8 copies: the shadow gets no rim of its own.
        EXPECT_EQ(renderer.VertexCount(), 4 * 3 * c.copies)
            << "shadow " << c.shadow << " outline " << c.outline;
    }
}

TEST_F(UiDrawListTest, WithoutAGlContextTheBackEndLogsAndDrawsNothing) {
    if (!FontsInstalled()) GTEST_SKIP() << "fonts are not installed";
    // The test means something only while no context is current; one left over from elsewhere
    // would let the back end become ready.
    ASSERT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    LogCapture log;
    UiRenderer renderer;
    UiGlBackend backend(renderer);
    EXPECT_FALSE(backend.IsReady());
    EXPECT_EQ(log.Count(LogLevel::Error, "UI: no OpenGL context is current"), 1);
    // Without a context no GL call may be made, so Render has to return early and ReadPixels gives
    // an empty buffer instead of 10 × 10 pixels.
    backend.Render({540, 960});
    EXPECT_EQ(backend.ReadPixels(0, 0, 10, 10, 960).rgba.size(), 0u);
}

// An off-screen OpenGL 3.3 context for the whole suite.
class UiGlTest : public UiTestWorld {
protected:
    // Half a pixel per canvas unit: an image centred at (540, 960) units has its centre at pixel
    // (270, 480). The expected pixels in these tests are worked out with this factor.
    static constexpr int W = 540, H = 960;

    // Runs once for the suite. A failure here only leaves the pointers null, and SetUp then turns
    // each test into a skip.
    static void SetUpTestSuite() {
        // SDL picks its video driver during SDL_Init, so the variable has to be set before it. The
        // last argument overwrites a value already in the environment.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        // SDL reads these attributes when it creates the window and the context, so they have to
        // come before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("ui test", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
    }
    static void TearDownTestSuite() {
        // The context goes before the window it was made for. The pointers are static and outlive
        // the suite, so they are cleared to keep a repeated run from using dead ones.
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void SetUp() override {
        if (!context_) GTEST_SKIP() << "no off-screen OpenGL context: " << SDL_GetError();
        if (!FontsInstalled()) GTEST_SKIP() << "fonts are not installed";
        // The order matters from here on: the back end needs a current context when it is
        // constructed, and it is built on the renderer, which must therefore exist first.
        SDL_GL_MakeCurrent(window_, context_);
        renderer = std::make_unique<UiRenderer>();
        backend = std::make_unique<UiGlBackend>(*renderer);
        ASSERT_TRUE(backend->IsReady());
        canvas = MakeCanvas({W, H});
    }
    void TearDown() override {
        // The back end was given a reference to the renderer, so it goes first. After a skipped
        // SetUp both pointers are empty and the resets do nothing.
        backend.reset();
        renderer.reset();
    }

    // clears to the background colour and draws the UI
    UiPixels Draw() {
        glViewport(0, 0, W, H);
        glClearColor(BACKGROUND.r, BACKGROUND.g, BACKGROUND.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        backend->Render({W, H});
        glFinish();
        // The last argument is the height of the whole screen, not of the rectangle. OpenGL counts
        // rows from the bottom, while the tests count y from the top.
        return backend->ReadPixels(0, 0, W, H, H);
    }

    // Alpha is ignored. The default tolerance of 0.02 is about five steps of an 8-bit channel,
    // enough for rounding in the frame buffer.
    static bool Near(const Color& a, const Color& b, float tolerance = 0.02f) {
        return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
               std::fabs(a.b - b.b) <= tolerance;
    }
    // pixels in a screen rectangle that differ from the background
    static int CountNotBackground(const UiPixels& p, Rect r) {
        int n = 0;
        // The right and bottom edges are excluded, so {50, 100, 440, 80} covers x 50 to 489 and y
        // 100 to 179. The wider tolerance of 0.05 keeps the faintest edge pixels from counting as
        // ink.
        for (int y = int(r.y); y < int(r.YMax()); ++y)
            for (int x = int(r.x); x < int(r.XMax()); ++x)
                n += Near(p.At(x, y), BACKGROUND, 0.05f) ? 0 : 1;
        return n;
    }

    static inline const Color BACKGROUND = Color::Hex(0x203040);
    // The window and context are made once and shared by the suite. The renderer and back end
    // below are new for each test, so each starts with its own atlas.
    static inline SDL_Window* window_ = nullptr;
    static inline SDL_GLContext context_ = nullptr;
    std::unique_ptr<UiRenderer> renderer;
    std::unique_ptr<UiGlBackend> backend;
    Canvas* canvas = nullptr;
};

TEST_F(UiGlTest, ARedImageIsRedAtItsCentreAndNowhereElse) {
    // 400x400 units centred at (540, 960): screen 170..370 x 380..580 at scale 1/2
    UiImage* image = AddImage(canvas->GetGameObject(), "Red", {540, 960}, {400, 400});
    image->SetColor(Color::red);
    // 40 units are a radius of 20 pixels, so the corner's arc is centred at (190, 400). Pixel
    // (172, 382) is about 25 pixels from there and falls outside; (172, 480) is just as near the
    // left edge but far from any corner.
    image->SetCornerRadius(40);
    UiPixels p = Draw();
    EXPECT_TRUE(Near(p.At(270, 480), Color::red));
    EXPECT_TRUE(Near(p.At(100, 480), BACKGROUND));
    EXPECT_TRUE(Near(p.At(172, 382), BACKGROUND)) << "the rounded corner is cut";
    EXPECT_TRUE(Near(p.At(172, 480), Color::red)) << "the straight edge is not";
}

TEST_F(UiGlTest, ChineseTextDrawsGlyphsInsideItsRectangle) {
    RectTransform* box = AddBox(canvas->GetGameObject(), "Title", {0, 0}, {0, 0}, {100, 200}, {880, 160});
    auto* text = box->GetGameObject()->AddComponent<Text>();
    text->SetText("今日任务");
    text->SetFontSize(96);
    UiPixels p = Draw();
    // The label's 880 x 160 units at (100, 200), halved. The font size of 96 units likewise
    // becomes 48 pixels.
    const Rect screen{50, 100, 440, 80};
    int inked = CountNotBackground(p, screen);
    EXPECT_GT(inked, 500) << "four 48-pixel ideographs leave plenty of ink";
    EXPECT_EQ(CountNotBackground(p, {0, 200, W, 100}), 0) << "nothing outside the label";
    EXPECT_TRUE(renderer->Fonts().HasGlyph(U'务'));
}

TEST_F(UiGlTest, ARaisedButtonHasADarkerBottomEdgeThatTheFaceSinksOntoWhenPressed) {
    // 400x200 units: screen 170..370 x 430..530; the 20-unit edge is 10 pixels
    Button* button = AddButton(canvas->GetGameObject(), "Play", {540, 960}, {400, 200});
    auto* image = button->GetComponent<UiImage>();
    image->SetColor(Color::Hex(0xFF9020));
    image->SetBottomEdge(20);
    UiPixels up = Draw();
    // The raised face covers y 430 to 520 and the edge the ten pixels below it, so the samples at
    // 470 and 526 take one of each.
    Color face = up.At(270, 470), edge = up.At(270, 526);
    EXPECT_TRUE(Near(face, Color::Hex(0xFF9020)));
    EXPECT_LT(edge.r + edge.g + edge.b, face.r + face.g + face.b - 0.3f) << "the edge is darker";

    // Pressing moves the face down by the edge's ten pixels, to 440..530. That uncovers y = 433
    // and puts the face at 526. The wide tolerance there allows the pressed face a slightly
    // different shade.
    Events().PointerDown({270, 480});
    UiPixels down = Draw();
    EXPECT_TRUE(Near(down.At(270, 433), BACKGROUND)) << "the top of the face moved down";
    EXPECT_TRUE(Near(down.At(270, 526), up.At(270, 470), 0.2f)) << "the face covers the edge";
    Events().PointerUp({270, 480});
}

TEST_F(UiGlTest, FillsAndMasksUncoverOnlyTheirPart) {
    // a horizontal bar half full: screen 70..470 x 100..140
    UiImage* bar = AddImage(canvas->GetGameObject(), "Health", {540, 240}, {800, 80});
    bar->SetColor(Color::green);
    bar->SetFillMethod(FillMethod::Horizontal);
    // Half of the 400-pixel bar is filled from the left, up to x = 270; the samples at 150 and 400
    // lie on either side of that limit.
    bar->SetFillAmount(0.5f);
    // a quarter of a radial timer: screen 170..370 x 500..700, centre (270, 600)
    UiImage* timer = AddImage(canvas->GetGameObject(), "Timer", {540, 1200}, {400, 400});
    timer->SetColor(Color::yellow);
    timer->SetFillMethod(FillMethod::Radial360);
    // The samples below lie 60 pixels from the centre along both axes, in opposite quadrants, well
    // away from the edges of the filled quarter.
    timer->SetFillAmount(0.25f);
    // a mask 200x200 units at screen 0..100 x 800..900 holding a larger image
    RectTransform* maskBox = AddBox(canvas->GetGameObject(), "Mask", {0, 0}, {0, 0}, {0, 1600}, {200, 200});
    maskBox->GetGameObject()->AddComponent<RectMask>();
    // The image is centred in the mask and spans screen x -100 to 200. Pixel (150, 850) is
    // therefore inside the image but beyond the mask's right edge at 100, and would be blue
    // without clipping.
    UiImage* inside = AddImage(maskBox->GetGameObject(), "Big", {100, 100}, {600, 600});
    inside->SetColor(Color::blue);

    UiPixels p = Draw();
    EXPECT_TRUE(Near(p.At(150, 120), Color::green));
    EXPECT_TRUE(Near(p.At(400, 120), BACKGROUND));
    EXPECT_TRUE(Near(p.At(330, 540), Color::yellow)) << "top-right quarter";
    EXPECT_TRUE(Near(p.At(210, 660), BACKGROUND)) << "bottom-left stays empty";
    EXPECT_TRUE(Near(p.At(50, 850), Color::blue));
    EXPECT_TRUE(Near(p.At(150, 850), BACKGROUND)) << "clipped by the mask";
}

TEST_F(UiGlTest, NewCharactersRebuildTheAtlasAndTheTextureFollows) {
    RectTransform* box = AddBox(canvas->GetGameObject(), "Label", {0, 0}, {0, 0}, {100, 200}, {880, 160});
    auto* text = box->GetGameObject()->AddComponent<Text>();
    text->SetFontSize(96);
    text->SetText("Coins");
    // This draw uploads an atlas without the Chinese glyphs. Without it the first upload would
    // already hold them, and replacing an existing texture would go untested.
    Draw();
    int revision = renderer->Fonts().Revision();

    // the glyphs of a new label only exist after a rebuild; they must reach the GL texture
    text->SetText("宝箱");
    UiPixels p = Draw();
    EXPECT_EQ(renderer->Fonts().Revision(), revision + 1);
    EXPECT_GT(CountNotBackground(p, {50, 100, 440, 80}), 300);
    // a solid white image still samples the atlas' white pixel after the new upload
    UiImage* white = AddImage(canvas->GetGameObject(), "White", {540, 1400}, {200, 200});
    white->SetColor(Color::white);
    p = Draw();
    EXPECT_TRUE(Near(p.At(270, 700), Color::white));
}

TEST_F(UiGlTest, SpritesDrawTheirTextureTintedByTheImageColour) {
    // a 2x2 magenta texture stands in for a sprite sheet
    const uint8_t magenta[16] = {255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter reads mipmaps. This texture has only its base level, so with
    // that filter it would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
    // The resolver captures texture by reference, so the variable has to live for as long as
    // anything is drawn. Returning nullopt tells the renderer that the id has no sprite.
    renderer->SetSpriteResolver([&](const std::string& id) -> std::optional<UiSprite> {
        if (id != "Icons/gem") return std::nullopt;
        // The texture's GL number travels inside a pointer-sized handle; it is not an address and
        // must not be dereferenced.
        return UiSprite{reinterpret_cast<void*>(static_cast<intptr_t>(texture))};
    });

    UiImage* gem = AddImage(canvas->GetGameObject(), "Gem", {300, 300}, {200, 200});
    gem->SetSprite("Icons/gem");
    UiImage* tinted = AddImage(canvas->GetGameObject(), "Tinted", {700, 300}, {200, 200});
    tinted->SetSprite("Icons/gem");
    // The image colour multiplies the texture: (1, 0, 1) × 0.5 gives (0.5, 0, 0.5). The first gem
    // sets no colour and must come out unchanged.
    tinted->SetColor(Color(0.5f, 0.5f, 0.5f));
    UiImage* unknown = AddImage(canvas->GetGameObject(), "Unknown", {300, 700}, {200, 200});
    unknown->SetSprite("Icons/missing");
    unknown->SetColor(Color::green);

    UiPixels p = Draw();
    EXPECT_TRUE(Near(p.At(150, 150), Color(1, 0, 1)));
    EXPECT_TRUE(Near(p.At(350, 150), Color(0.5f, 0, 0.5f)));
    EXPECT_TRUE(Near(p.At(150, 350), Color::green)) << "an unknown sprite draws the colour alone";
    // The test made the texture and deletes it itself, after the last draw that uses it.
    glDeleteTextures(1, &texture);
}

TEST_F(UiGlTest, AFieldBeingEditedShowsItsCaret) {
    // a field at screen 120..420 x 270..330 with an empty label
    UiImage* box = AddImage(canvas->GetGameObject(), "Name", {540, 600}, {600, 120});
    box->SetColor(Color::white);
    auto* field = box->GetGameObject()->AddComponent<InputField>();
    GameObject* label = box->GetGameObject()->AddChild("Text");
    label->AddComponent<RectTransform>()->Stretch();
    auto* text = label->AddComponent<Text>();
    text->SetColor(Color::black);
    field->SetTextComponent(text);

    // The field is white and its text black, so dark pixels can only come from text or the caret.
    // The label is empty, which makes the count before editing 0 and the later count the caret
    // alone.
    auto dark = [](const UiPixels& p) {
        int n = 0;
        for (int y = 270; y < 330; ++y)
            for (int x = 120; x < 420; ++x)
                n += p.At(x, y).r < 0.5f ? 1 : 0;
        return n;
    };
    EXPECT_EQ(dark(Draw()), 0);
    // The field is selected first because Submit acts on the current selection; the assertion
    // below confirms that editing has begun before the caret is looked for.
    Events().SetSelected(field);
    Events().Submit();
    ASSERT_TRUE(field->IsEditing());
    // world time is 0: the caret is in the visible half of its blink
    int caret = dark(Draw());
    EXPECT_GT(caret, 15) << "a line the height of the text";
    EXPECT_LT(caret, 200) << "a thin line, not a block";
}
