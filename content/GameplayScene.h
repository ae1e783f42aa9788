#pragma once
// GameplayScene: the glue of the gameplay screen. Once the match controller has placed the
// fighters, it frames their ragdolls too, makes the player's joystick camera-relative, wires the
// start and home controls, and, when the game runs itself (autoplay), starts the match after a
// second with the autopilot on the player's fighter.

#include "platform/camera/CameraRig.h"
#include "platform/engine/Engine.h"

namespace platform {
class Button;
class Text;
} // namespace platform
class Gameplay;

class GameplayScene : public platform::Component {
    PLATFORM_COMPONENT(GameplayScene)

    /// Every match starts itself and the autopilot plays the player's fighter (set by --autoplay).
    static inline bool autoplay = false;
    /// Seconds after the screen appears until a self-playing match starts.
    static constexpr float AUTOPLAY_START_DELAY = 1.f;
    /// Camera weight and radius of each fighter's ragdoll hips, framed besides its walking body so a
    /// fighter thrown away from its body stays in view.
    static constexpr float RAGDOLL_CAMERA_WEIGHT = 0.5f;
    static constexpr float RAGDOLL_CAMERA_RADIUS = 1.f;
    /// Camera radius of each fighter's walking body (its feet, shadow and swinging gloves), tighter
    /// than the match controller's default so the fighters fill the view.
    static constexpr float BODY_CAMERA_RADIUS = 0.7f;

    /// The rig's framing on a tall screen: the fighters kept between the joystick and attack button
    /// along the bottom and the home button at the top, wide across, little sky past the arena.
    static platform::CameraRigSettings PortraitFraming();
    /// The rig's framing on a wide screen: the controls sit in the bottom corners, so the fighters
    /// may use most of the height but keep off the sides.
    static platform::CameraRigSettings LandscapeFraming();

    platform::Handle<platform::Button> startButton; ///< starts the match, then hides
    platform::Handle<platform::Button> homeButton;  ///< leaves for the home screen
    platform::Handle<platform::Transform> cameraTransform; ///< the camera the joystick is turned by
    platform::Handle<platform::GameObject> matchControls; ///< joystick and attack button, shown once playing
    platform::Handle<platform::Text> problemText; ///< shown when the match could not be set up
    platform::Handle<platform::CameraRig> cameraRig; ///< framed for the screen's shape every frame

    /// Starts the match (the controller's Play), hides the start control, shows the match controls.
    void StartMatch();
    /// Leaves for the home screen through the controller.
    void OpenHome();

    /// Adds every fighter's ragdoll hips to the controller's camera group and sizes the walking bodies.
    void FrameRagdolls(Gameplay* gameplay);
    /// Gives the rig the screen's width over height and the framing of its shape (tall or wide).
    void FitCameraToScreen();
    /// Keeps the hidden win effect over the point the camera looks at, so a win pops it in view.
    void HangWinEffect();
    /// Metres above the camera's look-at point the win effect pops from.
    static constexpr float WIN_EFFECT_HEIGHT = 2.5f;

    void Start() override;
    void Update() override;

private:
    /// Gives the backdrop the arena's background and fog colours.
    void PaintSky(Gameplay* gameplay);

    int framedShape_ = 0; // 1 tall, 2 wide, 0 not framed yet
};
