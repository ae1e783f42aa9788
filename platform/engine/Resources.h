#pragma once
// Resources loaded by path, such as "GameConst", "Texts/NamesList" or "Sounds/punch-1".
// Text and data files are looked up under the asset roots (the source assets/ folder and the
// build's generated assets/ folder); object templates come from registered builders, are built
// once on first load and live until the run ends.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;

class Resources {
public:
    /// The folders searched in order; by default the game's assets folders.
    static const std::vector<std::filesystem::path>& Roots();
    static void SetRoots(std::vector<std::filesystem::path> roots);
    /// The file of a resource path: tries the path as given, then with .json, .txt and .wav
    /// appended, in every root. Paths that climb out of a root ("..") are refused.
    static std::optional<std::filesystem::path> Locate(std::string_view path);
    /// The text of a resource, or empty when missing.
    static std::optional<std::string> LoadText(std::string_view path);

    using TemplateBuilder = std::function<std::unique_ptr<GameObject>()>;
    /// Registers the builder of an object template under a path.
    static void RegisterTemplate(std::string path, TemplateBuilder builder);
    static bool HasTemplate(std::string_view path);
    /// Paths of registered templates that start with a prefix ("Outfit/"), sorted.
    static std::vector<std::string> TemplatePaths(std::string_view prefix = "");
    /// The template at a path, built on first use; null when no builder is registered.
    static GameObject* LoadTemplate(std::string_view path);
    /// Drops every built template (they are rebuilt on next load).
    static void UnloadTemplates();
};

} // namespace platform
