/*
 * Fills in a fighter's tag once at start, then fades it when the level start event arrives. The
 * listener lives from OnEnable to OnDisable, so a disabled tag misses the event.
 */
#include "match/PlayerName.h"

#include "core/AINamesGenerator.h"
#include "core/EventManager.h"
#include "core/Profile.h"
#include "fighters/CharacterBase.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

using namespace platform;

Text* PlayerName::GetText() const { return text_.Get(); }

void PlayerName::Start() {
    text_ = GetComponent<Text>();
    Text* text = text_.Get();
    CharacterBase* fighter = character.Get();
    // text_ is already set here, so a static tag keeps its wording and colour but still fades.
    if (!text || !fighter || staticName) return;
    if (fighter->isPlayer) {
        Profile* profile = Profile::Instance();
        text->SetText(profile ? profile->PlayerName() : std::string());
        text->SetColor(playerColor);
    } else {
        text->SetText(AINamesGenerator::Utils::GetRandomName());
        text->SetColor(enemyColor);
    }
}

void PlayerName::OnEnable() {
    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnLevelStart, EventManager::OnEvent(this, &PlayerName::OnLevelStart));
}

void PlayerName::OnDisable() {
    if (EventManager::IsShuttingDown()) return;
    // Removal passes the same object and method as OnEnable did, so that the two registrations
    // match.
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnLevelStart, EventManager::OnEvent(this, &PlayerName::OnLevelStart));
}

void PlayerName::OnLevelStart(GameEvent, Component*, const std::any&) {
    Text* text = text_.Get();
    if (!text) return;
    Handle<Text> label(text);
    TweenFloat(
        text, [label] { return label ? label->GetColor().a : 0.f; },
        [label](float alpha) {
            if (!label) return;
            // The colour is read afresh at each step, so only alpha changes; the fade ends 2.6 s
            // after the event.
            Color c = label->GetColor();
            c.a = alpha;
            label->SetColor(c);
        },
        0.f, FADE_SECONDS)
        .SetDelay(FADE_DELAY_SECONDS);
}
