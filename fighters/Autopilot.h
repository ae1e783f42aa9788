#pragma once
// Autopilot: plays the player's fighter through its input actions, as a player with a joystick
// would: it pushes the stick toward the nearest opponent still standing a chance, eases off
// when in reach, and taps the attack button there. Used by headless bot matches and by the
// self-playing demo, so every rule of the player's fighter holds unchanged.

#include "platform/engine/Engine.h"

#include <string>
#include <vector>

class CharacterBase;

class Autopilot : public platform::Component {
    PLATFORM_COMPONENT(Autopilot)

    /// The control the stick value goes to (the player's "Move" action reads it).
    std::string stickPath = "<OnScreen>/joystick";
    /// The control the attack taps go to (the player's "Attack" action reads it).
    std::string attackPath = "<OnScreen>/attack";
    /// Closer than this (metres, between bodies) the stick is let go.
    float holdDistance = 0.8f;
    /// Within this distance the attack button is tapped.
    float tapDistance = 1.2f;
    /// Seconds between attack taps: in reach, a player mashes the button about three times a second.
    float tapInterval = 0.3f;

    /// The stick value sent on the last frame.
    platform::Vector2 Stick() const { return stick_; }
    /// The opponent steered toward on the last frame, or null.
    CharacterBase* Target() const { return target_.Get(); }

    void Update() override;
    void OnDisable() override;

private:
    CharacterBase* ChooseTarget(const CharacterBase& self);
    void Send(const platform::Vector2& stick, bool attack);

    platform::Vector2 stick_{0.f};
    platform::Handle<CharacterBase> target_;
    std::vector<platform::Handle<CharacterBase>> opponents_;
    float sinceTap_ = 0.f;
    bool attackDown_ = false;
};
