#pragma once
// The screens of the game. The scene loaded for a value is the scene named exactly like it.

#include <cstdint>

enum class SceneID : int32_t {
    Main = 0,
    Gameplay = 1,
    Home = 2,
    Result = 3,
    RewardSkin = 4,
    RewardArena = 5,
    ChestRoom = 6,
    Settings = 7,
    Shop = 8,
};

/// The scene name of a screen ("Gameplay").
const char* SceneName(SceneID id);
/// Every screen, in value order.
inline constexpr SceneID ALL_SCENES[] = {SceneID::Main,      SceneID::Gameplay,    SceneID::Home,
                                         SceneID::Result,    SceneID::RewardSkin,  SceneID::RewardArena,
                                         SceneID::ChestRoom, SceneID::Settings,    SceneID::Shop};
