/*
 * Finds asset files under an ordered list of root folders and keeps object templates made on
 * demand by registered builders. Text loading goes through Locate, which refuses unsuitable paths
 * before touching the disk. Templates are built on first load and stay owned by the registry, so
 * callers get plain pointers that end when the template is unloaded or registered again.
 */
#include "platform/engine/Resources.h"

#include "Version.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

#include <fstream>
#include <map>
#include <sstream>

namespace platform {
namespace {
struct TemplateEntry {
    Resources::TemplateBuilder builder;
    std::unique_ptr<GameObject> built;
};
struct ResourceState {
    std::vector<std::filesystem::path> roots;
    bool rootsSet = false;
    // std::less<> lets find take a string_view directly, and the map's ordering is what makes
    // TemplatePaths sorted.
    std::map<std::string, TemplateEntry, std::less<>> templates;
};
// Created on first call, so static initializers elsewhere can register templates in any order.
ResourceState& State() {
    static ResourceState state;
    return state;
}

bool SafeRelative(std::string_view path) {
    // Joining a path that starts with '/' would discard the root in front of it.
    if (path.empty() || path.front() == '/') return false;
    std::filesystem::path p{std::string(path)};
    // Compares whole components: "a/../b" is refused while "a..b" passes.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}
} // namespace

const std::vector<std::filesystem::path>& Resources::Roots() {
    ResourceState& s = State();
    // Defaults are filled in once, and not after SetRoots, so even an empty list given there stays
    // empty.
    if (!s.rootsSet) {
        s.rootsSet = true;
        // Goes first so its files win over those of the same name in the other roots.
        if (const char* env = std::getenv("KNOCKABOUT_ASSETS"); env && *env) s.roots.emplace_back(env);
        s.roots.emplace_back(std::filesystem::path(KNOCKABOUT_SOURCE_DIR) / "assets");
        s.roots.emplace_back(std::filesystem::path(KNOCKABOUT_BUILD_DIR) / "assets");
    }
    return s.roots;
}

void Resources::SetRoots(std::vector<std::filesystem::path> roots) {
    State().roots = std::move(roots);
    State().rootsSet = true;
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path) {
    if (!SafeRelative(path)) {
        Log::Warning("RESOURCES: refusing path '" + std::string(path) + "'");
        return std::nullopt;
    }
    static const char* const EXTENSIONS[] = {"", ".json", ".txt", ".wav", ".png"};
    // Root order outranks extension order: "x.png" in the first root beats an exact "x" in the
    // second.
    for (auto& root : Roots())
        for (const char* ext : EXTENSIONS) {
            std::filesystem::path candidate = root / (std::string(path) + ext);
            // With an error code, a path that cannot be examined counts as no match instead of
            // throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Locate(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file gives an empty string, distinct from the nullopt of a missing one.
    return out.str();
}

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) {
    auto& entry = State().templates[std::move(path)];
    entry.builder = std::move(builder);
    entry.built.reset();
}

bool Resources::HasTemplate(std::string_view path) {
    return State().templates.find(path) != State().templates.end();
}

std::vector<std::string> Resources::TemplatePaths(std::string_view prefix) {
    std::vector<std::string> out;
    for (auto& [path, entry] : State().templates)
        if (path.compare(0, prefix.size(), prefix) == 0) out.push_back(path);
    return out;
}

GameObject* Resources::LoadTemplate(std::string_view path) {
    auto& templates = State().templates;
    auto it = templates.find(path);
    if (it == templates.end()) return nullptr;
    // Calling an empty std::function would throw. A builder that returned null is tried again on
    // the next load.
    if (!it->second.built && it->second.builder) {
        it->second.built = it->second.builder();
        if (!it->second.built) Log::Error("RESOURCES: the builder of template '" + std::string(path) + "' made nothing");
    }
    return it->second.built.get();
}

void Resources::UnloadTemplates() {
    // Entries and their builders stay; pointers from earlier loads end here.
    for (auto& [path, entry] : State().templates) entry.built.reset();
}

} // namespace platform
