// The preview capture: ids that are not plain file names are refused before anything is drawn,
// a capture with no items writes nothing, and on a machine with GL every outfit gets a PNG that
// shows its model on a see-through background.

#include "app/CapturePreviews.h"
#include "platform/render/Image.h"
#include "tests/support/WorldTest.h"
#include "ui/CaptureSkin.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform;

namespace {

// Runs the preview capture with bad ids, wrong settings, an empty rig and the real outfits, and
// checks what lands on disk. Each test that touches files gets its own folder from ScratchDir,
// made from the process id and a short name and emptied first, so parallel runs and leftovers do
// not mix. Resource roots, the data folder and console logging are process-wide, so a test that
// changes them puts them back. The drawing test is skipped on machines without OpenGL.
std::filesystem::path ScratchDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("kb-capture-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(CapturePreviewIds, OnlyPlainNamesBecomeFileNames) {
    struct Case {
        const char* id;
        bool plain;
    };
    // Dots inside a name and non-ASCII letters are fine. Refused are the empty name, the two
    // special folder names, both kinds of slash, a colon and a line break.
    for (const Case& c : {Case{"outfit-bean", true}, Case{"arena.v2", true}, Case{"英雄", true}, Case{"", false},
                          Case{".", false}, Case{"..", false}, Case{"../evil", false}, Case{"a/b", false},
                          Case{"a\\b", false}, Case{"/etc/passwd", false}, Case{"c:x", false}, Case{"line\nbreak", false}})
        EXPECT_EQ(CaptureSkin::IsPlainName(c.id), c.plain) << c.id;
}

TEST(CapturePreviewCommand, RefusesBadCatalogueIdsAndWritesNothingOutsideTheFolder) {
    Log::SetConsoleEnabled(false);
    const auto dir = ScratchDir("refuse");
    const auto assets = dir / "assets";
    std::filesystem::create_directories(assets);
    // A catalogue made of bad ids only, so a single written picture would already be an error.
    std::ofstream(assets / "OutfitItem.json") << R"({"templateFolder":"Outfits","list":["../evil","", "a/b"]})";
    const auto savedRoots = Resources::Roots();
    Resources::SetRoots({assets});
    CapturePreviews::Settings settings;
    settings.out = dir / "out";
    settings.only = "outfits";
    std::ostringstream err;
    CapturePreviews::Report report = CapturePreviews::Capture(settings, err);
    Resources::SetRoots(savedRoots);
    Log::SetConsoleEnabled(true);

    EXPECT_EQ(report.code, CapturePreviews::FAILED);
    // Refused ids are listed in catalogue order, the empty one included, so one bad id does not
    // stop the check of the rest.
    EXPECT_EQ(report.refused, (std::vector<std::string>{"../evil", "", "a/b"}));
    EXPECT_TRUE(report.written.empty());
    // Joined to the out folder, "../evil" would climb one level and land here, while "a/b" would
    // create a folder inside out.
    EXPECT_FALSE(std::filesystem::exists(dir / "evil.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "a"));
    EXPECT_NE(err.str().find("refusing the id '../evil'"), std::string::npos) << err.str();
    std::filesystem::remove_all(dir);
}

TEST(CapturePreviewCommand, AskingForAnUnknownCatalogueIsAUsageError) {
    CapturePreviews::Settings settings;
    settings.out = ScratchDir("usage");
    settings.only = "weapons";
    std::ostringstream err;
    EXPECT_EQ(CapturePreviews::Capture(settings, err).code, CapturePreviews::USAGE_ERROR);
    // The unknown catalogue name is cleared along with the folder, so this second usage error
    // comes from the missing output folder.
    settings.out.clear();
    settings.only.clear();
    EXPECT_EQ(CapturePreviews::Capture(settings, err).code, CapturePreviews::USAGE_ERROR);
}

// Adds nothing to WorldTest but its own suite name; the capture component needs a world to step.
class CaptureSkinTest : public WorldTest {};

TEST_F(CaptureSkinTest, WithNoChildrenNothingIsWritten) {
    const auto dir = ScratchDir("empty");
    const std::string savedDataPath = Application::PersistentDataPath();
    Application::SetPersistentDataPath(dir.string());
    GameObject* rig = GameObject::Create("Capture");
    auto* skin = rig->AddComponent<CaptureSkin>();
    skin->savePath = "Preview";
    // Starts at -1, so a callback that never ran can be told from one that reported 0 pictures.
    int finishedWith = -1;
    skin->onFinished = [&finishedWith](int written) { finishedWith = written; };
    Step(3);
    EXPECT_TRUE(skin->Finished());
    EXPECT_EQ(finishedWith, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "Preview"));
    // The picture path is built from the current data folder, so this has to run before the saved
    // folder is put back.
    EXPECT_EQ(skin->PicturePath("A"), dir / "Preview" / "A.png");
    Application::SetPersistentDataPath(savedDataPath);
    std::filesystem::remove_all(dir);
}

TEST(CapturePreviewCommand, WritesOnePictureOfEachOutfit) {
    // Set only when the environment names no driver, so a machine without a display can still draw
    // and a driver chosen by the user is kept.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::SetConsoleEnabled(false);
    const auto dir = ScratchDir("outfits");
    CapturePreviews::Settings settings;
    settings.out = dir;
    settings.only = "outfits";
    settings.sizePixels = 96;
    std::ostringstream err;
    CapturePreviews::Report report = CapturePreviews::Capture(settings, err);
    Log::SetConsoleEnabled(true);
    // Only a failure that mentions OpenGL skips the test; any other failure goes on to the
    // assertion below with its message.
    if (report.code == CapturePreviews::FAILED && err.str().find("OpenGL") != std::string::npos)
        GTEST_SKIP() << "no OpenGL here: " << err.str();
    ASSERT_EQ(report.code, CapturePreviews::OK) << err.str();
    // One picture for each outfit in the catalogue in use, so adding or removing an outfit changes
    // this number.
    ASSERT_EQ(report.written.size(), 8u);
    for (const auto& file : report.written) {
        Image picture = Image::LoadFile(file.string());
        ASSERT_EQ(picture.Width(), 96) << file;
        ASSERT_EQ(picture.Height(), 96) << file;
        EXPECT_EQ(picture.Pixel(1, 1).a, 0) << "see-through corner: " << file;
        // the model stands in the middle
        int opaque = 0;
        // The window is 36 by 56 pixels, 2016 in all. More than 300 of them, about 15 percent,
        // must be nearly opaque, which an empty or misplaced picture fails while leaving room for
        // models of different shapes.
        for (int y = 20; y < 76; ++y)
            for (int x = 30; x < 66; ++x) opaque += picture.Pixel(x, y).a > 200;
        EXPECT_GT(opaque, 300) << file;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
