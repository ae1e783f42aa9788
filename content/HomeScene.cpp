/*
 * Builds the home screen's object tree from back to front: backdrop, glow and floor shadow, the
 * filmed outfit model, top bar, logo, name box, outfit cards, controls and finally the sidebar
 * panel. The helpers create objects through UiKit and hand the ones that need behaviour to
 * components such as Home, CharacterCard and SliderBar by setting their public fields. The
 * profile, the outfit catalogue and an outfit's look may each be absent; the builders then use
 * defaults or leave the cards out. Later siblings are drawn over earlier ones, so moving a call
 * also changes what covers what.
 */
#include "content/HomeScene.h"

#include "content/PreviewModel.h"
#include "content/UiKit.h"
#include "core/Profile.h"
#include "items/HexColor.h"
#include "items/OutfitItem.h"
#include "items/OutfitLook.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"
#include "services/SidebarReward.h"
#include "ui/CharacterCard.h"
#include "ui/Home.h"
#include "ui/PlayerNameField.h"
#include "ui/SliderBar.h"
#include "ui/sliderMonoRoot.h"

#include <string>

using namespace platform;

namespace {

// Where the home screen's preview stage stands: far below every arena.
const Vector3 HOME_STAGE{0, -400, 0};
// The card grid: four columns, two rows.
constexpr int CARD_COLUMNS = 4;
// The column pitch is 224 + 24 = 248 and the row pitch 262 + 24 = 286. The gap also has to hold
// the selection frame, which sticks out 11 on each side of a card.
constexpr float CARD_WIDTH = 224, CARD_HEIGHT = 262, CARD_GAP = 24;
// Centre of the first row, not its top edge, because cards are placed by a centred pivot. The rows
// centre on 1268 and 1554, so the second ends at 1685, just above the start button, whose upper
// edge is at 1790 - 85 = 1705. A ninth card would open a third row at 1840, in that button's
// place.
constexpr float CARDS_TOP = 1268;

// A lock drawn from shapes: a grey shackle over a square body.
void MakeLock(GameObject* parent, Vector2 centre) {
    // The pieces rely on drawing order: the opening is a smaller opaque shape laid over a full
    // shackle, and the body then hides the lower ends of both. Relative to the centre the shackle
    // spans -68 to 12 and the body -19 to 47, so they stay joined.
    UiKit::MakeRounded(parent, "Shackle", centre + Vector2(0, -28), {66, 80}, Color::Hex(0xb0bccb), 33);
    UiKit::MakeRounded(parent, "ShackleHole", centre + Vector2(0, -20), {30, 56}, Color::Hex(0x454b6b), 15);
    UiKit::MakeRounded(parent, "Body", centre + Vector2(0, 14), {84, 66}, Color::Hex(0xb0bccb), 14, 6);
    UiKit::MakeRounded(parent, "Keyhole", centre + Vector2(0, 12), {14, 24}, Color::Hex(0x4a4e69), 7);
}

// A coin drawn from shapes: a yellow disc with a darker ring.
void MakeCoin(GameObject* parent, Vector2 centre, float size) {
    // A radius of half the size turns each square into a disc. A coin of 76 gets a face of about
    // 56, which leaves a rim of about 10 all round.
    UiKit::MakeRounded(parent, "CoinRing", centre, {size, size}, Color::Hex(0xe09f1f), size / 2);
    UiKit::MakeRounded(parent, "CoinFace", centre, {size * 0.74f, size * 0.74f}, Color::Hex(0xffd23f), size * 0.37f);
}

void MakeTopBar(GameObject* canvas) {
    // Without a profile the bar still appears, with 0 coins and level 1. The numbers become text
    // here, at build time.
    Profile* profile = Profile::Instance();
    // coins on the left, the level on the right, in dark pills
    GameObject* coins = UiKit::MakeRounded(canvas, "Coins", {-350, 96}, {300, 100}, Color(0, 0, 0, 0.28f), 50)->GetGameObject();
    // Children are placed from the pill's top centre, so 50, half its height of 100, centres them
    // vertically.
    MakeCoin(coins, {-100, 50}, 76);
    UiKit::MakeLabel(coins, "Amount", std::to_string(profile ? profile->Coins() : 0), {40, 50}, {190, 90}, 52,
                     Color::white, true, TextAlignment::Left);
    GameObject* level = UiKit::MakeRounded(canvas, "Level", {-10, 96}, {260, 100}, Color(0, 0, 0, 0.28f), 50)->GetGameObject();
    UiImage* star = UiKit::MakeRounded(level, "Badge", {-80, 50}, {80, 80}, UiKit::PRIMARY, 40);
    UiKit::MakeLabel(star->GetGameObject(), "Lv", "Lv", {0, 40}, {80, 80}, 34);
    UiKit::MakeLabel(level, "Number", std::to_string(profile ? profile->Level() : 1), {50, 50}, {150, 90}, 52,
                     Color::white, true, TextAlignment::Left);
}

InputField* MakeNameField(GameObject* canvas) {
    UiImage* box = UiKit::MakeRounded(canvas, "PlayerName", {0, 400}, {640, 112}, Color::white, 56, 10);
    // The box is both the drawn shape and the touch surface, so it has to be a raycast target for
    // a tap to reach the input field on the same object.
    box->SetRaycastTarget(true);
    GameObject* go = box->GetGameObject();
    auto* field = go->AddComponent<InputField>();
    field->SetTargetGraphic(box);
    field->SetMaxLength(14);
    Text* text = UiKit::MakeLabel(go, "Text", "", {0, 56}, {560, 100}, 52, UiKit::INK, false);
    Text* placeholder = UiKit::MakeLabel(go, "Placeholder", "Your name", {0, 56}, {560, 100}, 48,
                                         Color::Hex(0x9aa0b5), false);
    // The two labels share one place: the first carries the typed name, the second stands in while
    // the name is empty.
    field->SetTextComponent(text);
    field->SetPlaceholder(placeholder);
    go->AddComponent<PlayerNameField>()->inputField = field;
    return field;
}

// The sidebar bar: a tab on the left edge that opens a small panel over the screen.
void MakeSidebarBar(GameObject* canvas) {
    // The root carries the SliderBar and holds the tab and the panel as siblings, so hiding the
    // panel leaves the component and the tab active.
    GameObject* root = canvas->AddChild("SidebarBar");
    root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<sliderMonoRoot>();
    auto* bar = root->AddComponent<SliderBar>();
    bar->GameName = "Knockabout";

    // The tab's own caption stays empty because two labels are added to it instead: the Chinese
    // word for "sidebar" and, below it, the game's name.
    Button* tab = UiKit::MakeButton(root, "SidebarTab", "", {-440, 640}, {200, 150}, UiKit::SECONDARY);
    UiKit::MakeLabel(tab->GetGameObject(), "Gift", "侧边栏", {0, 52}, {190, 60}, 36);
    bar->labelGameName = UiKit::MakeLabel(tab->GetGameObject(), "GameName", "", {0, 100}, {190, 50}, 32,
                                          Color(1, 1, 1, 0.85f), false);
    bar->sliderButton = tab;

    // Made after the tab, so the open panel and its dimming layer cover the tab too.
    GameObject* panel = root->AddChild("PanelSideBar");
    panel->AddComponent<RectTransform>()->Stretch();
    UiImage* dim = UiKit::MakeFill(panel, "Dim", Color(0.03f, 0.04f, 0.1f, 0.6f));
    dim->SetRaycastTarget(true); // taps do not reach the screen below
    UiKit::MakeCard(panel, "Card", {0, 900}, {860, 760});
    bar->labelGameName2 =
        UiKit::MakeLabel(panel, "GameName2", "", {0, 640}, {760, 120}, 88, UiKit::INK, false);
    UiImage* icon = UiKit::MakeRounded(panel, "GameIcon", {0, 820}, {200, 200}, UiKit::PRIMARY, 48, 10);
    bar->gameIcon = icon;
    UiKit::MakeLabel(icon->GetGameObject(), "Letter", "K", {0, 96}, {200, 200}, 130);
    // The hint says that entering the game from the sidebar earns a reward.
    UiKit::MakeLabel(panel, "Hint", "从侧边栏进入游戏可领取奖励", {0, 990}, {760, 80}, 42, UiKit::INK, false);
    Button* action = UiKit::MakeButton(panel, "Action", SidebarReward::CAPTION_VISIT, {0, 1130}, {560, 150},
                                       UiKit::GOOD);
    bar->actionButton = action;
    bar->labelButton = action->GetGameObject()->GetComponentInChildren<Text>(true);
    Button* close = UiKit::MakeButton(panel, "Close", "X", {370, 570}, {110, 110}, Color::Hex(0xe5383b));
    bar->closeButton = close;
    bar->panelSideBar = panel;
    // Hidden only after the caption lookup and the field assignments above, so the screen opens
    // with just the tab showing.
    panel->SetActive(false);
}

void MakeCard(GameObject* grid, int index, const std::string& outfitId) {
    // Cards fill row by row. Index 5 gives column 1 and row 1, so x = (1 - 1.5) * 248 = -124 and y
    // = 1268 + 286 = 1554. Subtracting 1.5 centres the four columns, at -372, -124, 124 and 372.
    const int column = index % CARD_COLUMNS, row = index / CARD_COLUMNS;
    const float x = (column - (CARD_COLUMNS - 1) / 2.f) * (CARD_WIDTH + CARD_GAP);
    const float y = CARDS_TOP + row * (CARD_HEIGHT + CARD_GAP);
    RectTransform* rect = UiKit::MakeRect(grid, "Card " + outfitId, {0.5f, 0}, {0.5f, 0.5f}, {x, y},
                                          {CARD_WIDTH, CARD_HEIGHT});
    GameObject* go = rect->GetGameObject();
    auto* card = go->AddComponent<CharacterCard>();

    // the selection frame sits behind the face, a ring of green around it
    UiImage* frame = UiKit::MakeRounded(go, "Selected", {0, CARD_HEIGHT / 2}, {CARD_WIDTH + 22, CARD_HEIGHT + 22}, UiKit::GOOD,
                             44);
    // The frame is 22 larger than the card both ways, so a ring of 11 remains once the face covers
    // its middle. At 246 wide it still fits the column pitch of 248.
    card->selected = frame->GetGameObject();
    UiImage* face = UiKit::MakeRounded(go, "Face", {0, CARD_HEIGHT / 2}, {CARD_WIDTH, CARD_HEIGHT}, UiKit::CARD, 36, 12);
    face->SetRaycastTarget(true);
    auto* button = go->AddComponent<Button>();
    button->SetTargetGraphic(face);
    card->button = button;

    // An outfit without a look, or with a colour that does not parse, gets a white body colour;
    // without a look the id also serves as its name.
    auto look = OutfitLook::Find(outfitId);
    Color body = look ? HexColor::Parse(look->bodyColor).value_or(Color::white) : Color::white;
    // the picture's place shows the outfit's colour until a picture is there
    UiImage* icon = UiKit::MakeRounded(face->GetGameObject(), "Icon", {0, 100}, {184, 176}, Color::Lerp(body, Color::white, 0.35f),
                            28);
    // Mixing in 35% white keeps the placeholder paler than the outfit: pure red (1, 0, 0) becomes
    // (1, 0.35, 0.35).
    card->icon = icon;
    UiKit::MakeLabel(face->GetGameObject(), "Name", look ? look->displayName : outfitId, {0, 222}, {210, 50}, 36,
                     UiKit::INK, false);

    // locked cards are dimmed under a lock
    GameObject* lock = UiKit::MakeRounded(go, "Locked", {0, CARD_HEIGHT / 2}, {CARD_WIDTH, CARD_HEIGHT},
                               Color(0.1f, 0.12f, 0.22f, 0.55f), 36)->GetGameObject();
    MakeLock(lock, {0, CARD_HEIGHT / 2 - 10});
    // Made last so it lies over the frame, the face and the name. Both the lock and the frame are
    // left active here, so whoever drives the card has to set their state.
    card->locked = lock;
}

} // namespace

void BuildHomeScene(platform::Scene&) {
    GameObject* canvas = UiKit::MakeCanvas("HomeCanvas");
    UiKit::MakeFill(canvas, "Backdrop", UiKit::BACKDROP);
    // a soft spotlight behind the model
    UiKit::MakeRounded(canvas, "Glow", {0, 820}, {900, 900}, Color(1, 1, 1, 0.07f), 450);
    UiKit::MakeRounded(canvas, "GlowInner", {0, 840}, {640, 640}, Color(1, 1, 1, 0.08f), 320);
    // a floor shadow under the model's feet
    UiKit::MakeRounded(canvas, "Shadow", {0, 1058}, {280, 46}, Color(0, 0, 0, 0.24f), 23);

    auto* home = canvas->AddComponent<Home>();
    // The stage brings its own light, since no arena is built here to light the model.
    PreviewModel::Stage stage = PreviewModel::CreateStage("Home Preview", HOME_STAGE, true);
    home->previewWrapper = stage.wrapper->GetTransform();
    home->makeModel = [](const std::string& id, Transform* parent) { return PreviewModel::Create(id, parent); };
    // Has to follow the glow and the shadow, which show through the stage camera's transparent
    // background. The square spans y 465 to 1225, and the camera's angles put the model's feet
    // near y 1056, which is why the shadow is centred at 1058. Move or resize them together.
    UiImage* view = UiKit::MakeRounded(canvas, "PreviewView", {0, 845}, {760, 760}, Color::white, 0);
    PreviewModel::ShowIn(stage, view, 512, 512);

    MakeTopBar(canvas);
    UiKit::MakeLabel(canvas, "Logo", "Knockabout", {0, 260}, {1000, 170}, 120, UiKit::PRIMARY);
    MakeNameField(canvas);

    // the cards, one per outfit of the catalogue
    GameObject* grid = canvas->AddChild("Cards");
    grid->AddComponent<RectTransform>()->Stretch();
    // Without a catalogue the grid stays empty and the rest of the screen is still built. The
    // order of the list decides each card's place.
    OutfitItem* outfits = OutfitItem::Instance();
    const ItemDefine* define = outfits ? outfits->Define() : nullptr;
    if (define)
        for (size_t i = 0; i < define->list.size(); ++i) MakeCard(grid, static_cast<int>(i), define->list[i]);

    Button* settings = UiKit::MakeButton(canvas, "Settings", "Settings", {370, 96}, {290, 110}, UiKit::SECONDARY);
    settings->GetGameObject()->GetComponentInChildren<Text>(true)->SetFontSize(48);
    home->settingsButton = settings;
    home->startButton = UiKit::MakeButton(canvas, "Start", "PLAY", {0, 1790}, {640, 170}, UiKit::GOOD);
    home->startButton->GetGameObject()->GetComponentInChildren<Text>(true)->SetFontSize(80);

    // Built last so that its panel, when opened, covers the whole screen, the start button
    // included.
    MakeSidebarBar(canvas);
}
