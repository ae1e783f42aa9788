#pragma once
// Result: the screen over the finished match. It shows the win or the lose panel, pays a win
// (one level and 100 coins, once per screen), and hosts the outfit and arena unlock bars whose
// reach events open the reward screens. Its continue control leads into the next match, or to
// the home screen when an outfit was just won.

#include "platform/ui/Ui.h"

class UnlockProgressBase;

class Result : public platform::Component {
    PLATFORM_COMPONENT(Result)

    /// Coins paid for a win.
    static constexpr int WIN_COINS = 100;
    /// Levels gained by a win.
    static constexpr int WIN_LEVELS = 1;

    /// Panel shown after a win.
    platform::Handle<platform::GameObject> winGroup;
    /// Panel shown after a loss.
    platform::Handle<platform::GameObject> loseGroup;
    /// The continue control (bound to Close).
    platform::Handle<platform::Button> continueButton;
    /// The outfit unlock bar (its reach opens the outfit reward).
    platform::Handle<UnlockProgressBase> outfitProgress;
    /// The arena unlock bar (its reach opens the arena reward).
    platform::Handle<UnlockProgressBase> arenaProgress;

    /// True when the screen showed a win.
    bool ShowedWin() const { return won_; }

    /// Shows the panel of the last match's outcome (the match controller's Win) and pays a win.
    void Start() override;
    void OnDestroy() override;

    /// Opens the outfit reward screen.
    void OnNewOutfit();
    /// Opens the arena reward screen.
    void OnNewArena();
    /// The next match, or the home screen when an outfit is suggested; then closes this screen.
    /// Only the first call counts.
    void Close();

private:
    bool paid_ = false;
    bool won_ = false;
    bool closing_ = false;
    int continueListener_ = 0, outfitListener_ = 0, arenaListener_ = 0;
};
