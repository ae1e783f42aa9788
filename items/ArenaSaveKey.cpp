/*
 * Turns a save key into its store text; changing a text strands saved values.
 */
#include "items/ArenaSaveKey.h"

const char* ArenaSaveKeyName(ArenaSaveKey key) {
    switch (key) {
    case ArenaSaveKey::LastArenaKey:
        return "LastArenaKey";
    case ArenaSaveKey::NewestArenaKey:
        return "NewestArenaKey";
    }
    return "";
}
