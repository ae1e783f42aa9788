#pragma once
// Gameplay: the controller of one match. Built with the gameplay scene, it places the arena's
// level, spawns a fighter at every spawner, waits in warm-up until Play, ends when a fighter dies,
// decides whether the player won and, three real seconds later, asks for an interstitial advert
// and opens the result screen.

#include "platform/engine/Engine.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class CameraConfiner;
class CameraTargetGroup;
} // namespace platform
class CharacterBase;
class Level;

class Gameplay : public platform::Component {
    PLATFORM_COMPONENT(Gameplay)

    enum class State { None = 0, WarmUp = 1, Play = 2, End = 3 };

    /// Seconds of real time between the end of a match and the result screen.
    static constexpr float END_DELAY_SECONDS = 3.f;
    /// Camera group weights of the player's fighter and of every bot, and the members' radius.
    static constexpr float PLAYER_CAMERA_WEIGHT = 1.f;
    static constexpr float BOT_CAMERA_WEIGHT = 0.8f;
    static constexpr float CAMERA_MEMBER_RADIUS = 1.f;

    /// Called by Init once the level is in place and before the fighters spawn (a run that wants
    /// more fighters adds spawners here); empty by default.
    static std::function<void(Level&)> onLevelReady;

    /// The live controller, or null.
    static Gameplay* Instance();
    /// Outcome of the most recent match (false from the moment a match is built until it ends).
    static bool Win();
    /// Sets the outcome (tests, and Init clearing it).
    static void SetWin(bool win);

    platform::Handle<platform::CameraTargetGroup> targetGroup; ///< set in the scene
    platform::Handle<platform::CameraConfiner> confiner;       ///< set in the scene
    platform::Handle<platform::GameObject> winFX;              ///< shown only on a win

    /// The state of the match.
    State CurrentState() const { return state_; }
    /// True while the match is being played.
    bool IsPlaying() const { return state_ == State::Play; }
    /// The player's fighter, or null when no fighter has isPlayer set.
    CharacterBase* Player() const;
    /// Every fighter of the match, in hierarchy order.
    const std::vector<platform::Handle<CharacterBase>>& Characters() const { return characters_; }
    /// The level of the match, or null.
    Level* GetLevel() const;
    /// Arena id of the chosen level (empty when a level was already placed).
    const std::string& LevelName() const { return levelName_; }

    /// Builds the match: clears Win, picks and places the level, spawns and initialises the fighters.
    void Init();
    /// Starts the match from warm-up; nothing once playing or ended.
    void Play();
    /// Moves to a state, running its step (End: OnEndGame, Play: OnStartGame unless ended, WarmUp: Init).
    void ChangeState(State state);
    /// Ends the match once; later calls do nothing.
    void EndGame();
    /// The start step: fighters active, arena recorded as played, OnLevelStart posted.
    void OnStartGame();
    /// The end step: Win decided, winFX shown on a win, fighters stopped, result queued 3 real seconds later.
    void OnEndGame();
    /// Queues the home screen's opening and the gameplay screen's closing.
    void OpenHome();

    void Awake() override;
    void OnDestroy() override;

private:
    State state_ = State::None;
    std::vector<platform::Handle<CharacterBase>> characters_;
    platform::Handle<CharacterBase> player_;
    platform::Handle<Level> level_;
    std::string levelName_;
};
