#pragma once
// `knockabout capture-previews --out DIR [--only outfits|arenas]`: photographs the catalogues'
// preview pictures off-screen and writes DIR/<id>.png for every outfit (its preview model, on a
// see-through background) and every arena (its level template from above). Ids that are not
// plain file names are refused; an arena whose level template is not built is skipped with a
// log line. The build runs it to make the pictures the screens load. Built on CLI11,
// platform/render (a hidden window for the GL context), the catalogues and ui/CaptureSkin.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

class CapturePreviews {
public:
    /// Exit code when every picture was written.
    static constexpr int OK = 0;
    /// Exit code when there is no GL, an id was refused or a picture could not be written.
    static constexpr int FAILED = 1;
    /// Exit code of a usage mistake (no output folder, an unknown --only word).
    static constexpr int USAGE_ERROR = 2;

    /// What to photograph and where.
    struct Settings {
        /// Folder that receives <id>.png.
        std::filesystem::path out;
        /// "outfits", "arenas" or empty for both.
        std::string only;
        /// Side of the square pictures in pixels.
        int sizePixels = 256;
        /// Real seconds each item is shown before its photo.
        float waitSeconds = 0.1f;
    };

    /// What a run did.
    struct Report {
        /// The exit code.
        int code = OK;
        /// Files written, in order.
        std::vector<std::filesystem::path> written;
        /// Ids refused because they are not plain names.
        std::vector<std::string> refused;
        /// Arena ids skipped because their level template is not built.
        std::vector<std::string> skipped;
    };

    /// Adds `capture-previews` to the command line.
    explicit CapturePreviews(CLI::App& app);
    CapturePreviews(const CapturePreviews&) = delete;
    CapturePreviews& operator=(const CapturePreviews&) = delete;
    /// True when the parsed command line chose `capture-previews`.
    bool Chosen() const;
    /// Runs the parsed command; problems go to `err`. Returns the exit code.
    int Run(std::ostream& out, std::ostream& err);

    /// Checks the settings and the ids of the catalogues, then photographs them. Refused ids are
    /// reported before any window is opened; without GL nothing is written and the code is FAILED.
    static Report Capture(const Settings& settings, std::ostream& err);
    /// The ids that can be file names; the others are added to `refused`.
    static std::vector<std::string> PlainIds(const std::vector<std::string>& ids, std::vector<std::string>& refused);

private:
    CLI::App* command_ = nullptr;
    Settings settings_;
};
