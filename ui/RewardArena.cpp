/*
 * Offers the arena that the unlock track has reached. The first OnEnable captures its id, draws
 * it, lays the preview picture on top and moves the track on. After that a claim unlocks the
 * captured id, and claim and skip both end in Close. DrawArena builds a small plan of the arena
 * from its look: sky, rim, floor and one dot per obstacle.
 */
#include "ui/RewardArena.h"

#include "core/SceneID.h"
#include "core/SceneMaster.h"
#include "items/ArenaItem.h"
#include "items/ArenaLook.h"
#include "items/HexColor.h"

#include <algorithm>

using namespace platform;

void RewardArena::OnEnable() {
    Handle<RewardArena> self(this);
    if (Button* claim = claimButton.Get())
        claimListener_ = claim->OnClick().AddListener([self] {
            if (RewardArena* screen = self.Get()) screen->OnClaimClick();
        });
    if (Button* skip = skipButton.Get())
        skipListener_ = skip->OnClick().AddListener([self] {
            if (RewardArena* screen = self.Get()) screen->OnSkipClick();
        });
    // Listeners are added on each enable because OnDisable removes them, but the offer is made
    // once: running it again would move the track on a second time.
    if (shown_) return;
    shown_ = true;

    ArenaItem* arenas = ArenaItem::Instance();
    arenaInProgress = arenas ? arenas->GetItemInProgress() : std::string();
    if (arenaInProgress.empty()) {
        // every arena owned: there is nothing to offer
        Log::Warning("RESULT: the arena reward opened with no arena in progress; closing it");
        Close();
        return;
    }
    DrawArena(arenaInProgress);
    if (UiImage* image = preview.Get()) {
        // the picture covers the drawing; without one the drawing shows through
        auto picture = arenas->GetPreview(arenaInProgress);
        image->SetSprite(picture ? picture->string() : std::string());
        image->SetColor(picture ? Color::white : Color::clear);
    }
    if (Text* label = nameLabel.Get()) {
        auto look = ArenaLook::Find(arenaInProgress);
        label->SetText(look && !look->displayName.empty() ? look->displayName : arenaInProgress);
    }
    // the next match is played on it even when it is skipped; the track moves on at once
    ArenaItem::SetNewestItem(arenaInProgress);
    // The id has to be captured before this call, since GetItemInProgress may name another arena
    // afterwards.
    arenas->CreateNewProgress();
}

void RewardArena::OnDisable() {
    if (Button* claim = claimButton.Get()) claim->OnClick().RemoveListener(claimListener_);
    if (Button* skip = skipButton.Get()) skip->OnClick().RemoveListener(skipListener_);
}

void RewardArena::OnClaimClick() {
    if (closed_ || arenaInProgress.empty()) return;
    if (ArenaItem* arenas = ArenaItem::Instance()) arenas->Unlock(arenaInProgress, false);
    Close();
}

void RewardArena::OnSkipClick() { Close(); }

void RewardArena::Close() {
    if (closed_) return;
    closed_ = true;
    if (SceneMaster* master = SceneMaster::Instance()) master->CloseScene(SceneID::RewardArena);
}

void RewardArena::DrawArena(const std::string& arenaId) {
    auto look = ArenaLook::Find(arenaId);
    if (!look) return;
    // A colour that does not parse leaves the image with the colour it has.
    auto colour = [](const std::string& hex, Color fallback) { return HexColor::Parse(hex).value_or(fallback); };
    if (UiImage* sky = skyArt.Get()) sky->SetColor(colour(look->backgroundColor, sky->GetColor()));
    // a round floor is a disc, a hexagon a softly rounded square, a square nearly sharp
    auto radiusFor = [&look](const UiImage* image) {
        RectTransform* rect = image->GetComponent<RectTransform>();
        const float side = rect ? std::min(rect->SizeDelta().x, rect->SizeDelta().y) : 0.f;
        // With a shorter side of 200, the radius is 100 for round, 56 for hexagonal and 16
        // otherwise.
        if (look->floorShape == "round") return side / 2;
        if (look->floorShape == "hexagonal") return side * 0.28f;
        return side * 0.08f;
    };
    if (UiImage* rim = rimArt.Get()) {
        rim->SetColor(colour(look->rimColor, rim->GetColor()));
        rim->SetCornerRadius(radiusFor(rim));
    }
    UiImage* floor = floorArt.Get();
    if (floor) {
        floor->SetColor(colour(look->floorColor, floor->GetColor()));
        floor->SetCornerRadius(radiusFor(floor));
    }
    RectTransform* floorRect = floor ? floor->GetComponent<RectTransform>() : nullptr;
    // A size of zero or less falls back to a half size of 1, which keeps the division for scale
    // away from zero.
    const float half = look->sizeUnits > 0 ? look->sizeUnits / 2 : 1.f;
    for (size_t i = 0; i < obstacleArt.size(); ++i) {
        UiImage* dot = obstacleArt[i].Get();
        if (!dot) continue;
        // Three obstacles and five dots leave dots 3 and 4 hidden; without a floor rectangle to
        // lay them on, all dots hide.
        const bool shown = i < look->obstacles.size() && floorRect;
        dot->GetGameObject()->SetActive(shown);
        if (!shown) continue;
        const ArenaObstacle& obstacle = look->obstacles[i];
        RectTransform* rect = dot->GetComponent<RectTransform>();
        if (!rect) continue;
        // the floor seen from above: x to the right, z away from the viewer (up on the screen)
        const Vector2 floorSize = floorRect->SizeDelta();
        const float scale = floorSize.x / (2 * half);
        // For a 300 by 300 floor and a size of 10 the scale is 30 per unit, so x 2 and z 1 give
        // the position (60, 120).
        rect->SetAnchoredPosition({obstacle.x * scale, floorSize.y / 2 - obstacle.z * scale});
        // The minimum of 24 keeps small obstacles visible: 0.5 units at scale 30 would be 15 wide
        // and becomes 24.
        const float w = std::max(obstacle.width * scale, 24.f), d = std::max(obstacle.depth * scale, 24.f);
        rect->SetSizeDelta({w, d});
        dot->SetColor(colour(obstacle.color, dot->GetColor()));
        dot->SetCornerRadius(obstacle.shape == "box" ? std::min(w, d) * 0.15f : std::min(w, d) / 2);
    }
}
