#pragma once
// OutfitLook: how an outfit's fighter looks, for the builder of its template: a display name,
// a strong body colour, a second colour (belly, gloves trim, boots) and one silhouette feature
// with its own colour. All looks live in one data file, "Outfits/OutfitLooks", as
// {"looks": [ {...}, ... ]}; colours are "#RRGGBB" text.

#include "platform/store/JsonUtility.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct OutfitLook {
    /// Resource path of the file holding every outfit's look.
    static constexpr const char* LOOKS_PATH = "Outfits/OutfitLooks";
    /// The silhouette features a fighter builder knows how to make.
    static constexpr const char* FEATURES[] = {"hat",        "helmet", "ears",  "crest",
                                               "cape-plate", "horns",  "crown", "antenna"};

    /// The outfit id, as listed in the outfit catalogue ("outfit-bean").
    std::string id;
    /// Name shown in the shop and on reward screens.
    std::string displayName;
    /// Main colour of the head, torso and limbs ("#RRGGBB").
    std::string bodyColor = "#FFFFFF";
    /// Second colour: belly patch, boots and trims ("#RRGGBB").
    std::string secondColor = "#FFFFFF";
    /// The one silhouette feature, one of FEATURES.
    std::string feature;
    /// Colour of the feature ("#RRGGBB").
    std::string featureColor = "#FFFFFF";

    /// True when `name` is one of FEATURES.
    static bool IsKnownFeature(std::string_view name);
    /// Every look in the looks file, in file order; empty (logged) when it is missing or broken.
    static std::vector<OutfitLook> LoadAll();
    /// The look of one outfit; nullopt (logged) when the file has none for it.
    static std::optional<OutfitLook> Find(std::string_view outfitId);
};
PLATFORM_JSON_RECORD(OutfitLook, id, displayName, bodyColor, secondColor, feature, featureColor)
