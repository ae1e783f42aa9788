/*
 * Runs one match from its building to the request for the result screen. Awake registers the
 * controller and calls Init, which finds or places a level, puts fighters at its spawners and
 * collects them; Play and EndGame then run the start and end steps, guarded by state_. The outcome
 * is kept outside the object and the last step is a free function, so both still work once the
 * controller is destroyed.
 */
#include "match/Gameplay.h"

#include "core/EventManager.h"
#include "core/SceneMaster.h"
#include "core/SoundManager.h"
#include "fighters/CharacterBase.h"
#include "fighters/CustomCharacter.h"
#include "items/ArenaItem.h"
#include "items/OutfitItem.h"
#include "match/Level.h"
#include "match/PlayerSpawner.h"
#include "platform/camera/CameraConfiner.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/tween/Tween.h"
#include "services/SdkManager.h"

using namespace platform;

namespace {
Handle<Gameplay>& InstanceHandle() {
    static Handle<Gameplay> instance;
    return instance;
}
bool& WinFlag() {
    static bool win = false;
    return win;
}

// The end of a match, three real seconds on: normal time, an interstitial, the result screen.
// It runs after the controller may be gone, so it uses nothing of it.
void FinishMatch() {
    // The time scale is global, so a slowed match would otherwise carry its speed into the next
    // screen.
    Time::SetTimeScale(1.f);
    if (IAdSdk* sdk = SdkManager::Instance().Sdk())
        sdk->PlayInterstitial([] {}, [] {});
    else
        Log::Warning("MATCH: no SDK; the interstitial is skipped");
    // Both advert callbacks are empty: the result screen is requested at once, without waiting for
    // the advert to finish.
    if (SceneMaster* scenes = SceneMaster::Instance())
        scenes->OpenScene(SceneID::Result);
    else
        Log::Warning("MATCH: no scene master; the result screen cannot open");
}
} // namespace

// Static, so a hook set once serves every controller built afterwards, until it is replaced or
// emptied.
std::function<void(Level&)> Gameplay::onLevelReady;

Gameplay* Gameplay::Instance() { return InstanceHandle().Get(); }
bool Gameplay::Win() { return WinFlag(); }
void Gameplay::SetWin(bool win) { WinFlag() = win; }

CharacterBase* Gameplay::Player() const { return player_.Get(); }
Level* Gameplay::GetLevel() const { return level_.Get(); }

void Gameplay::Awake() {
    // Registered before Init, because onLevelReady and the fighters' own Init run inside it and
    // may ask for Instance().
    InstanceHandle() = this;
    if (state_ != State::WarmUp) {
        Init();
        state_ = State::WarmUp;
    }
}

void Gameplay::OnDestroy() {
    // A newer controller may have registered already, so only the one still on record clears the
    // entry.
    if (InstanceHandle().Get() == this) InstanceHandle() = nullptr;
}

void Gameplay::Init() {
    SetWin(false);
    // sound effects in a match play at half volume
    if (SoundManager* sound = SoundManager::Instance()) sound->SetVolumeMultiplier(0.5f);

    // the level: one placed under the controller already, else the arena of this match
    level_ = GetGameObject()->GetComponentInChildren<Level>();
    ArenaItem* arenas = ArenaItem::Instance();
    const std::string lastArena = ArenaItem::LastArena();
    if (lastArena.empty() && arenas) arenas->ClearOwned();
    // With a level already placed, this block is skipped and levelName_ stays as it was, empty on
    // a first build. Otherwise an empty last arena picks the tutorial, and any other value is
    // handed to RandomOwnedItem.
    if (!level_) {
        levelName_ = lastArena.empty() ? std::string(ArenaItem::TUTORIAL_LEVEL)
                                       : (arenas ? arenas->RandomOwnedItem(lastArena) : std::string());
        GameObject* levelTemplate = arenas ? arenas->GetLevelTemplate(levelName_) : nullptr;
        if (!levelTemplate && arenas && levelName_ != ArenaItem::TUTORIAL_LEVEL) {
            // an arena without a level still gives a match: the tutorial level stands in
            Log::Error("MATCH: no level for arena '" + levelName_ + "'; playing on " + ArenaItem::TUTORIAL_LEVEL);
            // levelName_ still holds the arena chosen first, so OnStartGame records that one and
            // not the tutorial.
            levelTemplate = arenas->GetLevelTemplate(ArenaItem::TUTORIAL_LEVEL);
        }
        if (levelTemplate) {
            if (GameObject* placed = Instantiate(levelTemplate, GetTransform())) level_ = placed->GetComponent<Level>();
        } else {
            Log::Error("MATCH: no level to play on ('" + levelName_ + "')");
        }
    }
    // Must come before the spawner query below, or spawners added by the hook would get no
    // fighter.
    if (Level* level = level_.Get(); level && onLevelReady) onLevelReady(*level);

    // a fighter at every spawner, in the outfit the spawner names
    Transform* fighterParent = level_ ? level_->GetTransform() : GetTransform();
    OutfitItem* outfits = OutfitItem::Instance();
    for (PlayerSpawner* spawner : GetGameObject()->GetComponentsInChildren<PlayerSpawner>()) {
        GameObject* fighterTemplate = outfits ? outfits->GetTemplate(spawner->Skin()) : nullptr;
        if (!fighterTemplate) continue;
        Transform* at = spawner->GetTransform();
        GameObject* fighter = Instantiate(fighterTemplate, at->Position(), at->Rotation(), fighterParent);
        if (!fighter) continue;
        // The flag has to be set before the next loop, which reads it to find player_ and pick the
        // camera weight.
        if (auto* character = fighter->GetComponent<CharacterBase>())
            character->isPlayer = spawner->Type() == PlayerSpawner::PlayerType::Player;
    }

    // every fighter under the controller takes part, hand-placed ones too
    characters_.clear();
    player_ = nullptr;
    // This query finds the spawned fighters because they hang below the level, or directly below
    // the controller without one. If several have isPlayer set, the last becomes player_.
    for (CharacterBase* fighter : GetGameObject()->GetComponentsInChildren<CharacterBase>()) {
        characters_.emplace_back(fighter);
        if (fighter->isPlayer) player_ = fighter;
        fighter->Init();
        if (CameraTargetGroup* group = targetGroup.Get())
            if (CustomCharacter* body = fighter->Character())
                group->AddMember(body->GetTransform(), fighter->isPlayer ? PLAYER_CAMERA_WEIGHT : BOT_CAMERA_WEIGHT,
                                 CAMERA_MEMBER_RADIUS);
        if (CameraConfiner* bounds = confiner.Get(); bounds && level_) {
            const Vector2 size = level_->Size();
            bounds->GetTransform()->SetLocalScale({size.x, size.y, 0.f});
        }
    }
}

void Gameplay::Play() {
    if (state_ == State::Play || state_ == State::End) return;
    OnStartGame();
    state_ = State::Play;
}

void Gameplay::ChangeState(State state) {
    if (state == state_) return;
    switch (state) {
    case State::End: OnEndGame(); break;
    case State::Play:
        // Returning here leaves state_ at End; only a rebuild through WarmUp makes Play possible
        // again.
        if (state_ == State::End) return;
        OnStartGame();
        break;
    case State::WarmUp: Init(); break;
    case State::None: break;
    }
    state_ = state;
}

void Gameplay::EndGame() {
    if (state_ == State::End) return;
    OnEndGame();
    state_ = State::End;
}

void Gameplay::OnStartGame() {
    for (const Handle<CharacterBase>& fighter : characters_)
        if (fighter) fighter->OnStartGame();
    ArenaItem::Play(levelName_);
    if (EventManager* bus = EventManager::Instance()) bus->PostNotification(GameEvent::OnLevelStart, this);
    // the player now wears the outfit that was suggested: the suggestion is used up
    if (OutfitItem* outfits = OutfitItem::Instance())
        if (OutfitItem::SuggestItem() == outfits->Current()) OutfitItem::SetSuggestItem("");
}

void Gameplay::OnEndGame() {
    CharacterBase* player = player_.Get();
    // Decided before the fighters' end step can change the answer; a missing player counts as a
    // loss.
    SetWin(player && player->CanGetUp());
    if (GameObject* fx = winFX.Get()) fx->SetActive(Win());
    for (const Handle<CharacterBase>& fighter : characters_)
        if (fighter) fighter->OnEndGame();
    Tween::DelayedCall(END_DELAY_SECONDS, FinishMatch, true);
}

void Gameplay::OpenHome() {
    SceneMaster* scenes = SceneMaster::Instance();
    if (!scenes) {
        Log::Warning("MATCH: no scene master; home cannot open");
        return;
    }
    scenes->OpenScene(SceneID::Home);
    scenes->CloseScene(SceneID::Gameplay);
}
