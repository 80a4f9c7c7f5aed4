// Finding the content and the font at run time, as an installed or moved game must: the order
// of the places, the option that admits no other, and an error that names every place tried.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameProcess.h"
#include "content/ContentDir.h"
#include "frontend/FontFinder.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

class ContentDirTest : public test::ScratchTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScratchTest::SetUp());
        const char* env = std::getenv("LANEHOUND_CONTENT");
        if (env) m_savedEnv = env;
        m_hadEnv = env != nullptr;
        unsetenv("LANEHOUND_CONTENT");
    }
    void TearDown() override {
        if (m_hadEnv) setenv("LANEHOUND_CONTENT", m_savedEnv.c_str(), 1);
        else unsetenv("LANEHOUND_CONTENT");
        ScratchTest::TearDown();
    }
    std::string content(const char* name) {
        const fs::path dir = m_tmp / name;
        fs::create_directories(dir);
        std::ofstream(dir / "dogs.json") << "{}";
        return dir.string();
    }
    std::string m_savedEnv;
    bool m_hadEnv = false;
};

TEST_F(ContentDirTest, TheOptionIsTheOnlyPlaceLookedAtWhenGiven) {
    const std::string good = content("mine");
    EXPECT_EQ(findContentDir(good).dir, good);
    setenv("LANEHOUND_CONTENT", good.c_str(), 1);
    fs::create_directories(m_tmp / "empty");
    ContentSearch s = findContentDir((m_tmp / "empty").string());
    EXPECT_FALSE(s.dir) << "a wrong --content-dir is an error, not a surprise from elsewhere";
    ASSERT_EQ(s.looked.size(), 1u);
    EXPECT_EQ(s.error(), "no content folder found (looked in: --content-dir " + (m_tmp / "empty").string() +
                             " (has no dogs.json))");
}

TEST_F(ContentDirTest, TheVariableComesBeforeTheFolderBesideTheProgram) {
    const std::string env = content("env");
    setenv("LANEHOUND_CONTENT", env.c_str(), 1);
    EXPECT_EQ(findContentDir("").dir, env);
    // A variable that points nowhere is passed over: the build put data/ beside this program.
    setenv("LANEHOUND_CONTENT", (m_tmp / "gone").string().c_str(), 1);
    ContentSearch s = findContentDir("");
    ASSERT_TRUE(s.dir);
    EXPECT_EQ(*s.dir, (fs::path(executableDir()) / "data").string());
    ASSERT_FALSE(s.looked.empty());
    EXPECT_NE(s.looked[0].find("does not exist"), std::string::npos) << s.looked[0];
}

TEST_F(ContentDirTest, WithNothingFoundTheErrorNamesEveryPlace) {
    // A copy of this program in a folder of its own has no content anywhere near it.
    fs::create_directories(m_tmp / "bin");
    const fs::path exe = m_tmp / "bin" / "probe";
    fs::copy_file("/proc/self/exe", exe);
    const std::string cmd = exe.string() + " --gtest_filter=ContentDirProbe.* >" + (m_tmp / "out").string() + " 2>&1";
    setenv("LH_CONTENT_PROBE", "1", 1);
    std::system(cmd.c_str());
    unsetenv("LH_CONTENT_PROBE");
    std::ifstream in(m_tmp / "out");
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (out.find("PROBE: /") != std::string::npos) GTEST_SKIP() << "the game is installed on this machine: " << out;
    for (const std::string& place : {std::string("LANEHOUND_CONTENT (not set)"), (m_tmp / "bin" / "data").string(),
                                     (m_tmp / "share" / "lanehound").string()})
        EXPECT_NE(out.find(place), std::string::npos) << place << " in\n" << out;
    EXPECT_NE(out.find("PROBE: no content folder found"), std::string::npos) << out;
}

// Run only inside the copy started above.
TEST(ContentDirProbe, PrintsWhatItFinds) {
    if (!std::getenv("LH_CONTENT_PROBE")) GTEST_SKIP() << "run by WithNothingFoundTheErrorNamesEveryPlace";
    unsetenv("LANEHOUND_CONTENT");
    ContentSearch s = findContentDir("");
    std::printf("PROBE: %s\n", s.dir ? s.dir->c_str() : s.error().c_str());
}

TEST(FontFinder, AWrongVariableFallsThroughToTheSystemsFont) {
    setenv("LH_FONT_PATH", "/nonexistent/font.ttf", 1);
    FontSearch s = findFont("");
    unsetenv("LH_FONT_PATH");
    ASSERT_TRUE(s.path) << s.error();
    ASSERT_FALSE(s.looked.empty());
    EXPECT_EQ(s.looked[0], "LH_FONT_PATH=/nonexistent/font.ttf (cannot be read)");
    // fontconfig answers for the family the game draws with (fonts-dejavu-core is installed).
    const std::string match = fontconfigMatch("DejaVu Sans");
    EXPECT_NE(match.find(".ttf"), std::string::npos) << match;
}

}  // namespace
}  // namespace lh
