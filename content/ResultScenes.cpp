/*
 * Builds three full-screen overlays: the match result, the outfit reward and the arena reward.
 * Each builder makes a canvas with a dimming layer that takes the taps, adds the screen's
 * component, then creates the visuals and stores the parts that will change in that component's
 * fields. The result screen prepares both outcomes as hidden groups, while the reward screens
 * leave the name and picture to be filled in. The shared helpers draw ribbons, light bursts and
 * unlock bars, and drawing order again follows creation order.
 */
#include "content/ResultScenes.h"

#include "content/PreviewModel.h"
#include "content/UiKit.h"
#include "items/UnlockProgressArena.h"
#include "items/UnlockProgressOutfit.h"
#include "platform/engine/Engine.h"
#include "platform/render/Light.h"
#include "platform/ui/Ui.h"
#include "ui/Result.h"
#include "ui/RewardArena.h"
#include "ui/RewardSkin.h"

#include <string>

using namespace platform;

namespace {

// Where the outfit reward's preview stage stands: far below every arena, apart from the home one.
const Vector3 REWARD_STAGE{0, -600, 0};
constexpr Color DIM{0.03f, 0.04f, 0.1f, 0.72f};
constexpr Color TRACK = Color::Hex(0x3d405b);

// The group fills its parent, so its children use the same coordinates as objects placed straight
// on the canvas, and the whole set can be switched with one SetActive.
GameObject* Group(GameObject* parent, const std::string& name) {
    GameObject* group = parent->AddChild(name);
    group->AddComponent<RectTransform>()->Stretch();
    return group;
}

// A ribbon title: a coloured band with a darker edge and a big white word on it.
void MakeRibbon(GameObject* parent, const std::string& text, float y, Color color) {
    // The darker band is larger and sits 10 lower, so it shows 20 at each side and 15 below the
    // ribbon but only a thin strip of it would reach the top, which the ribbon covers.
    UiKit::MakeRounded(parent, "RibbonBack", {0, y + 10}, {900, 190}, Color::Lerp(color, Color::black, 0.35f), 40);
    UiKit::MakeRounded(parent, "Ribbon", {0, y}, {860, 180}, color, 40, 14);
    UiKit::MakeLabel(parent, "Title", text, {0, y - 6}, {860, 170}, 110);
}

// A burst of light behind a prize: soft discs in a light tint of the screen's colour, brightest
// in the middle (a light tint keeps the glow clean over the dark backdrop).
void MakeBurst(GameObject* parent, Vector2 centre, float size, Color color) {
    // The discs overlap, so their opacities build up towards the middle: 0.14 at the rim, 1 - 0.86
    // * 0.8 = 0.31 in the next ring and 1 - 0.86 * 0.8 * 0.7 = 0.52 at the centre.
    const Color tint = Color::Lerp(color, Color::white, 0.55f);
    UiKit::MakeRounded(parent, "BurstOuter", centre, {size, size}, Color(tint.r, tint.g, tint.b, 0.14f), size / 2);
    UiKit::MakeRounded(parent, "BurstMiddle", centre, {size * 0.72f, size * 0.72f}, Color(tint.r, tint.g, tint.b, 0.2f),
            size * 0.36f);
    UiKit::MakeRounded(parent, "BurstInner", centre, {size * 0.46f, size * 0.46f}, Color(tint.r, tint.g, tint.b, 0.3f),
            size * 0.23f);
}

// One unlock bar: a caption, the item's picture, the track with its fill and percentage, and a
// get-more button that plays a rewarded video.
template <class Bar> Bar* MakeUnlockBar(GameObject* parent, const std::string& name, const std::string& caption,
                                         float y, Color fill) {
    // Bar can be any component that has the four fields set at the end. The y given is the centre
    // of the row, while the children are placed from the row's top, where 115 is half its height.
    // Across the 860 width the picture ends at -245, where the track begins; the track ends at 225
    // and the button begins at 240.
    GameObject* row = parent->AddChild(name);
    row->AddComponent<RectTransform>()->Set({0.5f, 0}, {0.5f, 0.5f}, {0, y}, {860, 230});
    UiKit::MakeRounded(row, "Back", {0, 115}, {860, 230}, Color::Hex(0xf1e6d2), 40);
    UiKit::MakeRounded(row, "PreviewPlate", {-330, 115}, {170, 170}, Color::Hex(0xfffaf0), 30);
    UiImage* picture = UiKit::MakeRounded(row, "Preview", {-330, 115}, {170, 170}, Color::white, 30);
    UiKit::MakeLabel(row, "Caption", caption, {-10, 58}, {470, 70}, 44, UiKit::INK, false, TextAlignment::Left);

    RectTransform* track = UiKit::MakeRect(row, "Track", {0.5f, 0}, {0.5f, 0.5f}, {-10, 148}, {470, 74});
    auto* trackImage = track->GetGameObject()->AddComponent<UiImage>();
    trackImage->SetColor(TRACK);
    trackImage->SetCornerRadius(37);
    auto* slider = track->GetGameObject()->AddComponent<Slider>();
    // The slider serves as a progress display, so the player must not be able to drag it.
    slider->SetInteractable(false);
    RectTransform* fillRect = UiKit::MakeRect(track->GetGameObject(), "Fill", {0, 0}, {0, 0}, {0, 0}, {0, 0});
    // The inset of 6 on each side leaves a border of track around the fill. The fill's radius of
    // 31 is the track's 37 less that inset, which keeps the two curves parallel.
    fillRect->Stretch(6, 6, 6, 6);
    auto* fillImage = fillRect->GetGameObject()->AddComponent<UiImage>();
    fillImage->SetColor(fill);
    fillImage->SetCornerRadius(31);
    slider->SetFillRect(fillRect);
    // Made after the fill so the number stays readable over it; 37 is half the track's height.
    Text* percent = UiKit::MakeLabel(track->GetGameObject(), "Percent", "0%", {0, 37}, {470, 74}, 46);

    // the play mark says this button plays a video
    Button* more = UiKit::MakeButton(row, "GetMore", "▶ Get", {330, 115}, {180, 120}, UiKit::GOOD);
    more->GetGameObject()->GetComponentInChildren<Text>(true)->SetFontSize(44);

    auto* bar = row->AddComponent<Bar>();
    bar->fillProgress = slider;
    bar->textProgress = percent;
    bar->getMoreButton = more;
    bar->preview = picture;
    // The bar returns with "0%" and a plain white picture; the real progress and image have to
    // come from the component.
    return bar;
}

} // namespace

void BuildResultScene(platform::Scene&) {
    GameObject* canvas = UiKit::MakeCanvas("ResultCanvas", 20);
    UiImage* dim = UiKit::MakeFill(canvas, "Dim", DIM);
    dim->SetRaycastTarget(true); // the match below takes no taps
    auto* result = canvas->AddComponent<Result>();

    // both panels start hidden: the screen shows the one of the outcome
    GameObject* win = Group(canvas, "WinGroup");
    win->SetActive(false);
    MakeBurst(win, {0, 470}, 760, UiKit::PRIMARY);
    MakeRibbon(win, "VICTORY!", 420, UiKit::PRIMARY);
    UiKit::MakeCard(win, "Card", {0, 1010}, {940, 900});
    UiImage* reward = UiKit::MakeRounded(win, "Reward", {0, 690}, {520, 130}, Color::Hex(0xfff0c2), 65);
    UiKit::MakeRounded(reward->GetGameObject(), "CoinRing", {-170, 65}, {92, 92}, Color::Hex(0xe09f1f), 46);
    UiKit::MakeRounded(reward->GetGameObject(), "CoinFace", {-170, 65}, {68, 68}, Color::Hex(0xffd23f), 34);
    // The amount comes from Result::WIN_COINS, so the label follows that constant when it changes.
    UiKit::MakeLabel(reward->GetGameObject(), "Coins", "+" + std::to_string(Result::WIN_COINS), {40, 62},
                     {300, 110}, 72, Color::Hex(0xd98a00), false);
    UiKit::MakeLabel(win, "LevelUp", "Level up!", {0, 810}, {800, 80}, 48, UiKit::INK, false);
    // The rows are 230 high and centred 260 apart, which leaves 30 between them. The second ends
    // at 1345, inside the card, whose lower edge is at 1010 + 450 = 1460. A third row at the same
    // pitch would not fit.
    result->outfitProgress = MakeUnlockBar<UnlockProgressOutfit>(win, "OutfitProgress", "New outfit", 970,
                                                                 Color::Hex(0xff6fb5));
    result->arenaProgress = MakeUnlockBar<UnlockProgressArena>(win, "ArenaProgress", "New arena", 1230,
                                                               Color::Hex(0x3ccf6e));
    result->winGroup = win;

    GameObject* lose = Group(canvas, "LoseGroup");
    lose->SetActive(false);
    MakeRibbon(lose, "DEFEATED", 560, Color::Hex(0x5b6ee1));
    UiKit::MakeCard(lose, "Card", {0, 960}, {900, 560});
    UiKit::MakeLabel(lose, "Face", ":(", {0, 850}, {300, 180}, 130, Color::Hex(0x8d99ae), false);
    UiKit::MakeLabel(lose, "Hint", "So close! Try again.", {0, 1040}, {820, 90}, 56, UiKit::INK, false);
    // The tip states a combat rule as fixed text, so it has to be edited by hand if that rule
    // changes.
    UiKit::MakeLabel(lose, "Tip", "Keep swinging: the fourth punch floors a bot.", {0, 1130}, {820, 70}, 42, Color::Hex(0x6c7293),
                     false);
    result->loseGroup = lose;

    // Belongs to the canvas rather than to a group, so the one button serves both outcomes.
    result->continueButton = UiKit::MakeButton(canvas, "Continue", "Continue", {0, 1620}, {620, 170}, UiKit::PRIMARY);
    result->continueButton->GetGameObject()->GetComponentInChildren<Text>(true)->SetFontSize(68);
}

void BuildRewardSkinScene(platform::Scene&) {
    GameObject* canvas = UiKit::MakeCanvas("RewardSkinCanvas", 30);
    UiImage* dim = UiKit::MakeFill(canvas, "Dim", Color(0.03f, 0.04f, 0.1f, 0.9f));
    dim->SetRaycastTarget(true);
    MakeRibbon(canvas, "NEW OUTFIT!", 300, Color::Hex(0xff6fb5));
    MakeBurst(canvas, {0, 860}, 980, Color::Hex(0xff6fb5));
    // Placed for the model's feet: in the 780 square centred at 840 they fall near y 1056. It is
    // drawn before the view and shows through its transparent background.
    UiKit::MakeRounded(canvas, "Shadow", {0, 1062}, {280, 46}, Color(0, 0, 0, 0.3f), 23);

    // This stage stands 200 units below the home one. Both use the same preview layer, so
    // distance, not the culling mask, keeps one stage's model out of the other's picture. The
    // search for a light below runs before CreateStage is entered, so it cannot find the light the
    // stage itself may add.
    auto* screen = canvas->AddComponent<RewardSkin>();
    // over a match the arena's light is the key light; alone, the stage brings its own
    PreviewModel::Stage stage = PreviewModel::CreateStage("RewardSkin Preview", REWARD_STAGE,
                                                          FindObjectOfType<Light>() == nullptr);
    screen->skinWraper = stage.wrapper;
    // The screen gets its models through this function and does not need to know how they are
    // built.
    screen->makeModel = [](const std::string& id, Transform* parent) { return PreviewModel::Create(id, parent); };
    UiImage* view = UiKit::MakeRounded(canvas, "PreviewView", {0, 840}, {780, 780}, Color::white, 0);
    PreviewModel::ShowIn(stage, view, 512, 512);

    // Starts empty because the outfit is not known while the screen is being built.
    screen->nameLabel = UiKit::MakeLabel(canvas, "Name", "", {0, 1300}, {900, 120}, 88);
    screen->claimButton = UiKit::MakeButton(canvas, "Claim", "Claim", {0, 1530}, {640, 170}, UiKit::GOOD);
    // The font size is set before the video mark below adds a second Text under the same button,
    // so the lookup meets the caption.
    screen->claimButton->GetGameObject()->GetComponentInChildren<Text>(true)->SetFontSize(68);
    UiKit::MakeRounded(screen->claimButton->GetGameObject(), "VideoMark", {-230, 78}, {84, 56}, Color::Hex(0xe5383b), 14, 5);
    UiKit::MakeLabel(screen->claimButton->GetGameObject(), "VideoPlay", "▶", {-230, 76}, {84, 56}, 40);
    screen->skipButton = UiKit::MakeButton(canvas, "Skip", "No, thanks", {0, 1740}, {420, 120}, Color::Hex(0x8d99ae));
    screen->skipButton->GetGameObject()->GetComponentInChildren<Text>(true)->SetFontSize(48);
}

void BuildRewardArenaScene(platform::Scene&) {
    GameObject* canvas = UiKit::MakeCanvas("RewardArenaCanvas", 30);
    UiImage* dim = UiKit::MakeFill(canvas, "Dim", Color(0.03f, 0.04f, 0.1f, 0.9f));
    dim->SetRaycastTarget(true);
    MakeRibbon(canvas, "NEW ARENA!", 300, UiKit::GOOD);
    MakeBurst(canvas, {0, 860}, 980, UiKit::GOOD);

    auto* screen = canvas->AddComponent<RewardArena>();
    UiImage* frame = UiKit::MakeRounded(canvas, "Frame", {0, 860}, {760, 760}, UiKit::CARD, 56, 16);
    // a drawing of the arena from above in its palette, under the preview picture
    GameObject* art = frame->GetGameObject();
    // Places inside the frame count from its top centre. The 700 square centred at 372 leaves 22
    // above and 38 below within the 760 frame.
    screen->skyArt = UiKit::MakeRounded(art, "Sky", {0, 372}, {700, 700}, Color::Hex(0xc8f0ff), 40);
    screen->rimArt = UiKit::MakeRounded(art, "Rim", {0, 372}, {580, 580}, Color::Hex(0x808080), 290, 14);
    UiImage* floor = UiKit::MakeRounded(art, "Floor", {0, 362}, {540, 540}, Color::white, 270);
    // The floor is a disc of 540 on a rim of 580, raised by 10. That leaves 10 of rim visible at
    // the top and 30 at the bottom, which gives the arena a visible thickness.
    screen->floorArt = floor;
    // Six identical discs are made in advance, stacked at the floor's centre, because the arena's
    // layout is not known yet. They are children of the floor, so their positions count from its
    // top centre, and a layout with more than six obstacles needs a higher count here.
    for (int i = 0; i < 6; ++i)
        screen->obstacleArt.emplace_back(
            UiKit::MakeRounded(floor->GetGameObject(), "Obstacle " + std::to_string(i), {0, 270}, {40, 40}, Color::white, 20, 6));
    UiImage* picture = UiKit::MakeRounded(art, "Preview", {0, 372}, {700, 700}, Color::clear, 40);
    // The picture covers the same square as the sky and starts fully transparent, so the drawing
    // beneath stays visible until the picture is given a colour.
    screen->preview = picture;
    screen->nameLabel = UiKit::MakeLabel(canvas, "Name", "", {0, 1330}, {900, 120}, 88);
    UiKit::MakeLabel(canvas, "Free", "Free for you!", {0, 1430}, {900, 70}, 48, Color(1, 1, 1, 0.85f), false);
    screen->claimButton = UiKit::MakeButton(canvas, "Claim", "Claim", {0, 1590}, {640, 170}, UiKit::GOOD);
    screen->claimButton->GetGameObject()->GetComponentInChildren<Text>(true)->SetFontSize(68);
    // Kept clear of the claim button: that one ends at 1590 + 85 = 1675 and this one starts at
    // 1780 - 60 = 1720.
    screen->skipButton = UiKit::MakeButton(canvas, "Skip", "No, thanks", {0, 1780}, {420, 120}, Color::Hex(0x8d99ae));
    screen->skipButton->GetGameObject()->GetComponentInChildren<Text>(true)->SetFontSize(48);
}
