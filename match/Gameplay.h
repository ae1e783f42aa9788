#pragma once
// Gameplay: the controller of one match. Built with the gameplay scene, it places the arena's
// level, spawns a fighter at every spawner, waits in warm-up until Play, ends when a fighter dies,
// decides whether the player won and, three real seconds later, asks for an interstitial advert
// and opens the result screen.

#include "platform/engine/Engine.h"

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

    /// The live controller, or null.
    static Gameplay* Instance();
    /// Outcome of the most recent match (false from the moment a match is built until it ends).
    static bool Win();
    static void SetWin(bool win);

    platform::Handle<platform::CameraTargetGroup> targetGroup; ///< set in the scene
    platform::Handle<platform::CameraConfiner> confiner;       ///< set in the scene
    platform::Handle<platform::GameObject> winFX;              ///< shown only on a win

    State CurrentState() const { return state_; }
    bool IsPlaying() const { return state_ == State::Play; }
    CharacterBase* Player() const;
    const std::vector<platform::Handle<CharacterBase>>& Characters() const { return characters_; }
    Level* GetLevel() const;
    /// Arena id of the chosen level (empty when a level was already placed).
    const std::string& LevelName() const { return levelName_; }

    void Init();
    void Play();
    void ChangeState(State state);
    void EndGame();
    void OnStartGame();
    void OnEndGame();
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
