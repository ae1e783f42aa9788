// Input field editing, slider dragging and toggles.

#include "tests/platform/ui/UiTestWorld.h"

using namespace platform;

// The canvas has its reference size here, so canvas units equal screen points and the field covers
// 140..940 x 440..560.
class InputFieldTest : public UiTestWorld {
protected:
    void SetUp() override {
        Canvas* canvas = MakeCanvas();
        UiImage* box = AddImage(canvas->GetGameObject(), "Name", {540, 500}, {800, 120});
        field = box->GetGameObject()->AddComponent<InputField>();
        GameObject* label = box->GetGameObject()->AddChild("Text");
        label->AddComponent<RectTransform>()->Stretch();
        text = label->AddComponent<Text>();
        // The field writes its text into this label, which lets the tests check what is displayed
        // as well as what is stored.
        field->SetTextComponent(text);
        field->OnValueChanged().AddListener([this](const std::string& s) { changes.push_back(s); });
        field->OnEndEdit().AddListener([this](const std::string& s) { ended.push_back(s); });
    }

    // the field ends its edit when the world goes, so the world goes before the lists it reports to
    void TearDown() override { world.reset(); }

    // Hits the centre of the field; a press on the field is what begins an edit.
    void StartEditing() { Tap({540, 500}); }

    InputField* field = nullptr;
    Text* text = nullptr;
    // Filled by the listeners from SetUp. Members of a derived class are destroyed before those of
    // its base, so without TearDown these lists would be gone while the world could still report
    // to them.
    std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, TypingGoesInAtTheCaretUpToTheMaximumLength) {
    // One more than the seven letters of "Bruiser", which leaves room for exactly one further
    // character.
    field->SetMaxLength(8);
    StartEditing();
    ASSERT_TRUE(field->IsEditing());
    EXPECT_TRUE(Events().TypeText("Bruiser"));
    EXPECT_EQ(field->CaretPosition(), 7);
    // the caret moves left twice; the insert lands there and is cut to the one place left
    Events().PressKey(UiKey::Left);
    // The caret is now at 7 - 2 = 5, between "Bruis" and "er".
    Events().PressKey(UiKey::Left);
    // Returns true although only "X" fits: taking part of the text counts as taking it. The caret
    // moves on by the one character inserted, to 6.
    EXPECT_TRUE(Events().TypeText("XYZ"));
    EXPECT_EQ(field->GetText(), "BruisXer");
    EXPECT_EQ(field->CaretPosition(), 6);
    EXPECT_FALSE(Events().TypeText("Q")) << "the field is full";
    EXPECT_EQ(text->GetText(), "BruisXer") << "the label mirrors the field";
    // The refused "Q" adds no entry, and a cut insert reports the text as it ended up.
    EXPECT_EQ(changes, (std::vector<std::string>{"Bruiser", "BruisXer"}));
}

TEST_F(InputFieldTest, BackspaceAndDeleteRemoveWholeCharacters) {
    StartEditing();
    Events().TypeText("拳王Max");
    // The caret counts characters, not bytes: 2 + 3 = 5, while the UTF-8 text is 9 bytes long.
    EXPECT_EQ(field->CaretPosition(), 5);
    Events().PressKey(UiKey::Home);
    // Puts the caret at 1, just after 拳, so the backspace has exactly one character before it.
    Events().PressKey(UiKey::Right);
    Events().PressKey(UiKey::Backspace); // removes 拳
    EXPECT_EQ(field->GetText(), "王Max");
    EXPECT_EQ(field->CaretPosition(), 0);
    Events().PressKey(UiKey::Backspace); // nothing before the caret
    Events().PressKey(UiKey::Delete);    // removes 王
    EXPECT_EQ(field->GetText(), "Max");
    Events().PressKey(UiKey::End);
    Events().PressKey(UiKey::Delete); // nothing after the caret
    EXPECT_EQ(field->GetText(), "Max");
    // The typing and the two removals make three; the two keys that had nothing to remove are not
    // reported.
    EXPECT_EQ(changes.size(), 3u) << "only real changes are reported";
}

TEST_F(InputFieldTest, MaximumLengthCountsChineseCharactersAsOne) {
    // Three characters of this text take nine bytes, so a limit counted in bytes would keep only
    // the first one.
    field->SetMaxLength(3);
    StartEditing();
    Events().TypeText("拳王之王");
    EXPECT_EQ(field->GetText(), "拳王之");
    field->SetMaxLength(2);
    EXPECT_EQ(field->GetText(), "拳王") << "a shorter limit cuts the text";
    // The caret stood at 3 after the typing; the cut must pull it back, or it would point past the
    // end of the text.
    EXPECT_LE(field->CaretPosition(), 2);
}

TEST_F(InputFieldTest, EnterEndsTheEditAndEscapeRestoresTheText) {
    field->SetText("Ace");
    StartEditing();
    Events().TypeText("\t!\n"); // control characters are dropped
    // The "!" lands behind "Ace", so an edit begins with the caret at the end of the existing
    // text.
    EXPECT_EQ(field->GetText(), "Ace!");
    Events().PressKey(UiKey::Enter);
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(ended, std::vector<std::string>{"Ace!"});
    EXPECT_FALSE(Events().TypeText("x")) << "typing after the edit goes nowhere";

    StartEditing();
    Events().TypeText("???");
    Events().PressKey(UiKey::Escape);
    // Escape goes back to the text this edit started with, "Ace!", not to the "Ace" from before
    // the first edit.
    EXPECT_EQ(field->GetText(), "Ace!");
    EXPECT_EQ(ended.back(), "Ace!");
}

TEST_F(InputFieldTest, TappingElsewhereEndsTheEditAndTheKeyboardIsAskedForMeanwhile) {
    std::vector<bool> keyboard;
    // The event reports both turns: true when a field starts to take text and false when it stops.
    Events().OnTextInputWanted().AddListener([&](bool on) { keyboard.push_back(on); });
    StartEditing();
    EXPECT_TRUE(Events().IsTextInputActive());
    Events().TypeText("Zed");
    // Far below the field, whose lower edge is at 560, so the press lands outside it and the edit
    // ends with its text kept.
    Tap({540, 1500});
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(ended, std::vector<std::string>{"Zed"});
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}

TEST_F(InputFieldTest, ALockedFieldDoesNotStartEditing) {
    field->SetInteractable(false);
    StartEditing();
    EXPECT_FALSE(field->IsEditing());
    // With no edit under way the typed text has no receiver, hence false.
    EXPECT_FALSE(Events().TypeText("x"));
    EXPECT_EQ(field->GetText(), "");
}

class SliderTest : public UiTestWorld {
protected:
    void SetUp() override {
        Canvas* canvas = MakeCanvas({540, 960});
        // a track 800 units wide, 140..940 across, at half scale: screen x 70..470
        UiImage* track = AddImage(canvas->GetGameObject(), "Volume", {540, 800}, {800, 80});
        slider = track->GetGameObject()->AddComponent<Slider>();
        slider->SetTargetGraphic(track);
        GameObject* fillObject = track->GetGameObject()->AddChild("Fill");
        fill = fillObject->AddComponent<RectTransform>();
        // With no extra size the fill is exactly as large as the span between its anchors, and
        // those are what the slider moves.
        fill->SetSizeDelta({0, 0});
        slider->SetFillRect(fill);
        slider->OnValueChanged().AddListener([this](float v) { values.push_back(v); });
    }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, PressingAndDraggingSetTheValueAlongTheTrack) {
    slider->SetRange(0, 10);
    // (170 - 70) / 400 = 0.25 of the track, times the range of 10.
    Events().PointerDown({170, 400}); // a quarter along the track
    EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
    Events().PointerMove({370, 400}); // three quarters
    EXPECT_FLOAT_EQ(slider->Value(), 7.5f);
    // The drag still belongs to the slider when the pointer leaves it. (600 - 70) / 400 = 1.325 is
    // held at 1.
    Events().PointerMove({600, 420}); // past the end (and off the track): clamped
    EXPECT_FLOAT_EQ(slider->Value(), 10.f);
    Events().PointerUp({600, 420});
    // The release at the same point adds no entry, as the value did not change.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 7.5f, 10.f}));
    // the fill covers the track up to the value
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 1.f);
    slider->SetValue(5);
    EXPECT_FLOAT_EQ(fill->AnchorMin().x, 0.f);
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.5f);
    // Half of the track's 400 screen pixels.
    EXPECT_NEAR(fill->ScreenRect().width, 200.f, 1e-3f);
}

TEST_F(SliderTest, WholeNumbersRoundAndKeysStepAlongTheAxis) {
    slider->SetRange(0, 20);
    slider->SetWholeNumbers(true);
    // (172 - 70) / 400 = 0.255, and 0.255 x 20 = 5.1.
    Events().PointerDown({172, 400}); // 0.255 of the range: 5.1 rounds to 5
    Events().PointerUp({172, 400});
    EXPECT_FLOAT_EQ(slider->Value(), 5.f);
    // The press also selected the slider. Navigate acts on the selected widget, so the steps below
    // depend on it.
    ASSERT_EQ(Events().Selected(), slider);
    // A move along the slider's own axis changes its value instead of moving the focus: 20 / 10 =
    // 2 per step, so 5, 7, 5, 3.
    EXPECT_TRUE(Events().Navigate(MoveDirection::Right)); // a tenth of the range
    EXPECT_FLOAT_EQ(slider->Value(), 7.f);
    EXPECT_TRUE(Events().Navigate(MoveDirection::Left));
    EXPECT_TRUE(Events().Navigate(MoveDirection::Left));
    EXPECT_FLOAT_EQ(slider->Value(), 3.f);
}

TEST_F(SliderTest, AVerticalSliderGrowsUpward) {
    slider->SetDirection(SliderDirection::BottomToTop);
    // the track is 80 units high: screen y 380..420
    Events().PointerDown({270, 410});
    // (420 - 410) / 40 = 0.25 measured from the bottom edge, in the default range 0..1.
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
    Events().PointerUp({270, 410});
    // The upper anchor is 1 - 0.25 = 0.75, while the lower one stays at the bottom edge, 1.
    EXPECT_FLOAT_EQ(fill->AnchorMin().y, 0.75f) << "the fill hangs from the bottom (y grows down)";
    EXPECT_FLOAT_EQ(fill->AnchorMax().y, 1.f);
}

TEST_F(SliderTest, AnInvertedRangeIsLoggedAndSwapped) {
    LogCapture log;
    slider->SetRange(5, 1);
    EXPECT_FLOAT_EQ(slider->MinValue(), 1.f);
    EXPECT_FLOAT_EQ(slider->MaxValue(), 5.f);
    // The value was 0, which lies under the new minimum of 1.
    EXPECT_FLOAT_EQ(slider->Value(), 1.f) << "re-clamped into the new range";
    EXPECT_EQ(log.Count(LogLevel::Warning, "UI: slider range has its maximum under its minimum"), 1);
}

TEST_F(UiTestWorld, ToggleFlipsOnClickAndShowsItsGraphicOnlyWhenOn) {
    Canvas* canvas = MakeCanvas();
    UiImage* background = AddImage(canvas->GetGameObject(), "Sound", {540, 960}, {200, 100});
    auto* toggle = background->GetGameObject()->AddComponent<Toggle>();
    UiImage* knob = AddImage(background->GetGameObject(), "Knob", {150, 50}, {80, 80});
    // Keeps the knob from catching the pointer, so presses on that part still reach the toggle
    // beneath it.
    knob->SetRaycastTarget(false);
    toggle->SetGraphic(knob);
    std::vector<bool> seen;
    toggle->OnValueChanged().AddListener([&](bool on) { seen.push_back(on); });

    EXPECT_FALSE(knob->Enabled());
    Tap({540, 960});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(knob->Enabled());
    Events().Submit(); // focused by the tap
    EXPECT_FALSE(toggle->IsOn());
    // Changes the state and its graphic but skips the listeners, which is why seen ends with two
    // entries and not three.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(knob->Enabled());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(UiTestWorld, ListenersAreNotCopiedWithTheWidget) {
    Canvas* canvas = MakeCanvas();
    Button* button = AddButton(canvas->GetGameObject(), "Play", {540, 960});
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    Button* copy = Instantiate(button);
    ASSERT_NE(copy, nullptr);
    // A listener may refer to things that belong to the original, like the local counter here, so
    // the copy starts with none.
    EXPECT_EQ(copy->OnClick().ListenerCount(), 0);
    // A target still pointing at the original's image would make the copy's states show on the
    // wrong button.
    EXPECT_EQ(copy->TargetGraphic(), copy->GetComponent<UiImage>()) << "the target is remapped to the copy";
}
