#pragma once
// ItemDefine: the definition asset of one item catalogue, a data resource named after the
// catalogue ("OutfitItem", "ArenaItem"). It lists the item ids in catalogue order (entry 0 is
// the default item, owned from the first start) and the resource folder of the items' object
// templates, whose "Preview" subfolder holds one picture per item under the item's id.

#include "platform/store/JsonUtility.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ItemDefine {
    /// Resource folder of the items' object templates ("Outfits").
    std::string templateFolder;
    /// The item ids in catalogue order; entry 0 is the default item.
    std::vector<std::string> list;

    /// The resource folder of the items' object templates.
    const std::string& TemplateFolder() const { return templateFolder; }

    /// Reads the definition asset at a resource path; nullopt when it is missing or is not a JSON
    /// object (a parse failure is logged by the JSON utility).
    static std::optional<ItemDefine> Load(std::string_view assetName);
};
PLATFORM_JSON_RECORD(ItemDefine, templateFolder, list)
