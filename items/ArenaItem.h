#pragma once
// ArenaItem: the catalogue of arenas. An arena id names a level object template in the
// catalogue's template folder; the tutorial level lives in the same folder but is not part of
// the list. Besides the catalogue record it keeps, as plain store strings read on every access,
// the arena of the last match started and the newest arena offered, and from them chooses the
// arena of the next match: the tutorial on the very first match, then a newly offered arena
// exactly once, then a random owned arena other than the one just played.

#include "items/ArenaSaveKey.h"
#include "items/GameItem.h"

#include <string>
#include <string_view>

class ArenaItem : public GameItem<ArenaItem> {
    PLATFORM_COMPONENT(ArenaItem)

    /// Id of the tutorial level, played on the first match.
    static constexpr const char* TUTORIAL_LEVEL = "level-tutorial";

    /// Id of the arena (or tutorial level) of the last match started; empty before the first.
    static std::string LastArena();
    /// Id of the arena offered by the arena reward screen and not yet played; empty otherwise.
    static std::string NewestItem();
    /// Stores the arena to be played next; an empty value clears it.
    static void SetNewestItem(std::string_view value);
    /// Same as SetNewestItem.
    static void OnNewItem(std::string_view itemName) { SetNewestItem(itemName); }

    /// The arena of the next match when a match has been played before: the newest arena when
    /// one is pending (owned or not), else a uniformly chosen owned, listed arena other than
    /// `notInclude`, else DefaultItem(); empty when the asset is missing and nothing is pending.
    std::string RandomOwnedItem(std::string_view notInclude);
    /// Records the start of a match on an arena: LastArena becomes it and NewestItem is cleared.
    static void Play(std::string_view arenaName);
    /// The level template at TemplateFolder() + "/" + levelName (the tutorial level too); null
    /// when it is not built or the asset is missing.
    platform::GameObject* GetLevelTemplate(std::string_view levelName) { return GetTemplate(levelName); }

    /// The level id for the next match. Before any match has started this is the tutorial level,
    /// and the owned list is emptied and saved, so that even entry 0 must be won; afterwards it
    /// is RandomOwnedItem(LastArena()).
    std::string ChooseArena();

private:
    static std::string Read(ArenaSaveKey key);
};
