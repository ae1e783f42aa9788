/*
 * Smooths the frame time in Update, formats it in Label and draws it in OnGUI, whose buttons call
 * Next and Prev.
 */
#include "core/GameDebug.h"

#include "core/Profile.h"
#include "core/SceneMaster.h"

#include <cmath>
#include <cstdio>

using namespace platform;

std::string GameDebug::Label() const {
    // Guards the division before a first frame has been measured; 0.02 s gives "20.0 ms (50 fps)".
    float fps = deltaTime > 0 ? 1.f / deltaTime : 0.f;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", deltaTime * 1000.f, fps);
    return text;
}

void GameDebug::Next() {
    // The level is set before the reload so that the restarted match can read the new one.
    if (Profile* profile = Profile::Instance()) profile->SetLevel(profile->Level() + 1);
    if (SceneMaster* master = SceneMaster::Instance()) master->ReloadScene(SceneID::Gameplay);
}

void GameDebug::Prev() {
    if (Profile* profile = Profile::Instance()) profile->SetLevel(profile->Level() - 1);
    if (SceneMaster* master = SceneMaster::Instance()) master->ReloadScene(SceneID::Gameplay);
}

void GameDebug::Update() {
    // Unscaled, so the slow motion at a match's end does not show up as a slow frame.
    deltaTime += (Time::UnscaledDeltaTime() - deltaTime) * 0.1f;
}

void GameDebug::OnGUI() {
    if (!debug) return;
    Vector2 screen = Gui::ScreenSize();
    float w = screen.x, h = screen.y;
    // One fiftieth of the screen height serves as both box height and font size: 1080 pixels give
    // 21.
    float line = std::floor(h / 50.f);
    Gui::Label({0, 0, w, line}, Label(), line, Color(0, 0, 0.5f, 1));
    constexpr float BUTTON_FONT = 50.f;
    if (Gui::Button({w - 150, h - 70, 150, 70}, "Next", BUTTON_FONT)) Next();
    if (Gui::Button({0, h - 70, 150, 70}, "Prev", BUTTON_FONT)) Prev();
}
