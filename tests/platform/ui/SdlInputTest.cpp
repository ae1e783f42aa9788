// SDL events reach the widgets: the mouse and fingers as pointers, text and keys for fields,
// the gamepad for focus.

#include "platform/ui/UiSdlInput.h"
#include "tests/platform/ui/UiTestWorld.h"

#include <SDL.h>

#include <cstring>

using namespace platform;

namespace {

// Fields not set here stay 0 from the zeroed event. A which of SDL_TOUCH_MOUSEID marks a mouse
// event that SDL makes up from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Takes x and y as fractions of the window (0..1), the way SDL reports touches, not in pixels like
// the mouse helper.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    return e;
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event TextInput(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the buffer, so the zeroed last byte still ends the string;
    // longer text is cut.
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    return e;
}

SDL_Event PadButton(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    return e;
}

} // namespace

class SdlInputTest : public UiTestWorld {
protected:
    // a 540x960 window; the button covers screen 100..250 x 450..510
    void SetUp() override {
        canvas = MakeCanvas({540, 960});
        // The canvas is 1080 units wide on a 540 pixel screen, so units halve: the centre (350,
        // 960) lands at (175, 480) and 300x120 becomes 150x60.
        button = AddButton(canvas->GetGameObject(), "Play", {350, 960});
        button->OnClick().AddListener([this] { ++clicks; });
    }
    bool Send(const SDL_Event& e, float mouseScale = 1) {
        return UiSdlInput::HandleEvent(Events(), e, {540, 960}, mouseScale);
    }
    Canvas* canvas = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(SdlInputTest, TheLeftMouseButtonClicksAndMadeUpTouchMiceAreIgnored) {
    EXPECT_TRUE(Send(MouseButton(SDL_MOUSEBUTTONDOWN, 175, 480)));
    EXPECT_TRUE(Send(MouseButton(SDL_MOUSEBUTTONUP, 175, 480)));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Send(MouseButton(SDL_MOUSEBUTTONDOWN, 175, 480, SDL_TOUCH_MOUSEID)));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 175, 480, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(clicks, 1);
    // on a high-density screen window units are scaled to framebuffer pixels
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 88, 240), 2);
    // 88 x 2 = 176 and 240 x 2 = 480 hit the button; unscaled, (88, 240) would miss it.
    Send(MouseButton(SDL_MOUSEBUTTONUP, 88, 240), 2);
    EXPECT_EQ(clicks, 2);
}

TEST_F(SdlInputTest, FingersAreScaledFromTheWindowToPixels) {
    // (175, 480) is 0.324 x 0.5 of the window
    EXPECT_TRUE(Send(Finger(SDL_FINGERDOWN, 175.f / 540, 0.5f, 7)));
    // The finger id serves as the pointer id.
    EXPECT_TRUE(Events().IsPointerDown(7));
    Send(Finger(SDL_FINGERUP, 175.f / 540, 0.5f, 7));
    EXPECT_EQ(clicks, 1);
    // 0.9 x 540 = 486, well right of the button's edge at 250.
    EXPECT_FALSE(Send(Finger(SDL_FINGERDOWN, 0.9f, 0.1f, 8))) << "nothing of the UI there";
    Send(Finger(SDL_FINGERUP, 0.9f, 0.1f, 8));
}

TEST_F(SdlInputTest, TextAndKeysEditAFieldAndThePadMovesFocus) {
    // On screen this covers 100..250 x 270..330, straight above the button, so moving the focus
    // down later reaches the button.
    UiImage* box = AddImage(canvas->GetGameObject(), "Name", {350, 600}, {300, 120});
    auto* field = box->GetGameObject()->AddComponent<InputField>();
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 175, 300));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 175, 300));
    ASSERT_TRUE(field->IsEditing());
    EXPECT_TRUE(Send(TextInput("Li 李")));
    EXPECT_TRUE(Send(Key(SDLK_BACKSPACE)));
    // 李 takes three bytes in UTF-8, and one backspace removes them all.
    EXPECT_EQ(field->GetText(), "Li ");
    EXPECT_TRUE(Send(Key(SDLK_RETURN)));
    EXPECT_FALSE(field->IsEditing());

    EXPECT_TRUE(Send(PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN)));
    EXPECT_EQ(Events().Selected(), button);
    EXPECT_TRUE(Send(PadButton(SDL_CONTROLLER_BUTTON_A)));
    EXPECT_EQ(clicks, 1);
    // A key the UI has no use for is reported as not handled.
    EXPECT_FALSE(Send(Key(SDLK_F1)));
}
