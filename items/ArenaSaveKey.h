#pragma once
// ArenaSaveKey: the store keys of the arena catalogue's extra strings. The key text is the
// member's name ("LastArenaKey").

#include <cstdint>

enum class ArenaSaveKey : int32_t {
    /// Id of the arena (or tutorial level) of the last match started.
    LastArenaKey = 0,
    /// Id of the arena just offered by the arena reward screen, to be played next.
    NewestArenaKey = 1,
};

/// The store key of a member: its name ("LastArenaKey"); empty for a value outside the enumeration.
const char* ArenaSaveKeyName(ArenaSaveKey key);
