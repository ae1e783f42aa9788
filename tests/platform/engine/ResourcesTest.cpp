/*
 * Checks loading of text files and object templates through Resources, against a temporary root
 * folder that the fixture builds for each test and removes afterwards. The roots are shared static
 * state, so they are saved first and put back at the end.
 */
#include "tests/support/WorldTest.h"

#include <fstream>

using namespace platform;

namespace {

class ResourcesTests : public WorldTest {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("kb-res-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Texts");
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test reads it.
        std::ofstream(dir / "Texts" / "Hello.json") << R"({"names":["A"]})";
        saved = Resources::Roots();
        Resources::SetRoots({dir});
    }
    void TearDown() override {
        Resources::SetRoots(saved);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::vector<std::filesystem::path> saved;
};

TEST_F(ResourcesTests, LoadsTextByPathWithoutExtension) {
    auto text = Resources::LoadText("Texts/Hello");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"names":["A"]})");
    EXPECT_FALSE(Resources::LoadText("Texts/Missing"));
}

TEST_F(ResourcesTests, RefusesPathsOutsideTheRoots) {
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText("../etc/passwd"));
    EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
    // One warning for each path: the one climbing out with ".." and the absolute one.
    EXPECT_EQ(log.Count(LogLevel::Warning, "refusing"), 2);
}

TEST_F(ResourcesTests, TemplatesAreBuiltOnceAndCopied) {
    int built = 0;
    Resources::RegisterTemplate("Test/Crate", [&] {
        ++built;
        return GameObject::CreateTemplate("Crate");
    });
    // The first load runs the builder and the second returns the same object, so built stays at 1.
    GameObject* a = Resources::LoadTemplate("Test/Crate");
    GameObject* b = Resources::LoadTemplate("Test/Crate");
    EXPECT_EQ(a, b);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(a->IsTemplate());
    EXPECT_EQ(Resources::LoadTemplate("Test/None"), nullptr);
    EXPECT_EQ(Resources::TemplatePaths("Test/"), (std::vector<std::string>{"Test/Crate"}));
    GameObject* copy = Instantiate(a);
    EXPECT_FALSE(copy->IsTemplate());
    Resources::UnloadTemplates();
}

} // namespace
