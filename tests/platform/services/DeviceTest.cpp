// The desktop device, the debug log and the shared random generator.
#include "platform/Platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

TEST(DebugLog, KeepsLinesAndAppendsThemToTheFile)
{
    fs::path file = fs::path(AULA_BINARY_DIR) / "test-log" / "new-folder" / "debug.log";
    fs::remove_all(file.parent_path());
    {
        auto log = platform::make_log(file.string(), false);
        log->write("first");
    }
    auto log = platform::make_log(file.string(), false);
    log->write("RESP LESSON INTEIRA: ç");
    log->write("");
    EXPECT_EQ(log->lines(), (std::vector<std::string> { "RESP LESSON INTEIRA: ç", "" }));
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first\nRESP LESSON INTEIRA: ç\n\n");
}

TEST(SharedRandom, DrawsFromTheHalfOpenRange)
{
    auto random = platform::make_random();
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int n = random->range(-2, 3);
        EXPECT_GE(n, -2);
        EXPECT_LT(n, 3);
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(random->range(4, 4), 4);
    EXPECT_EQ(random->range(9, 2), 9);
}

class DesktopDeviceTest : public testing::Test {
protected:
    // No browser may start from a test: xdg-open is kept out of reach.
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        m_path = path ? path : "";
        setenv("PATH", "/nonexistent", 1);
    }
    void TearDown() override { setenv("PATH", m_path.c_str(), 1); }

    std::string m_path;
    std::unique_ptr<engine::Log> m_log { platform::make_log("", false) };
    std::unique_ptr<engine::Device> m_device { platform::make_desktop_device(m_log.get()) };
};

TEST_F(DesktopDeviceTest, LogsWhatAPhoneWouldDo)
{
    m_device->vibrate();
    m_device->request_camera_permission();
    EXPECT_EQ(m_log->lines().at(0), "Vibrate");
    EXPECT_TRUE(m_device->has_camera_permission());
    EXPECT_EQ(m_device->orientation(), engine::Orientation::Portrait);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        EXPECT_EQ(m_device->screen_size(), (engine::Vec2 { 720, 1280 }));
    }
    std::string hms = m_device->local_time_hms();
    int h = -1, m = -1, sec = -1;
    ASSERT_EQ(hms.size(), 8u) << hms;
    ASSERT_EQ(std::sscanf(hms.c_str(), "%2d:%2d:%2d", &h, &m, &sec), 3) << hms;
    EXPECT_TRUE(h < 24 && m < 60 && sec <= 60) << hms;
}

TEST_F(DesktopDeviceTest, OpensOnlyWebAddressesAndLogsThemWithoutSecrets)
{
    struct Case {
        std::string url;
        std::string line;
    };
    const Case cases[] = {
        { "https://portal.example/aluno_index.html?kdu=1&senha=segredo", "Open URL: https://portal.example/aluno_index.html" },
        { "https://ana:segredo@portal.example/p#frag", "Open URL: https://portal.example/p" },
        { "--help", "Open URL refused: not a web address" },
        { "file:///etc/passwd", "Open URL refused: not a web address" },
    };
    for (const Case& c : cases) {
        size_t before = m_log->lines().size();
        m_device->open_url(c.url);
        ASSERT_GT(m_log->lines().size(), before);
        EXPECT_EQ(m_log->lines()[before], c.line);
        for (size_t i = before; i < m_log->lines().size(); ++i)
            EXPECT_EQ(m_log->lines()[i].find("segredo"), std::string::npos);
    }
}

}   // namespace
