// The SQLite preference store: pending changes, durable flushes, damage.
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

class PrefsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::path(AULA_BINARY_DIR) / "test-prefs" / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_dir);
        m_path = (m_dir / "nested" / "folder" / "prefs.db").string();
    }

    fs::path m_dir;
    std::string m_path;
};

TEST_F(PrefsTest, ChangesLastOnlyOnceFlushed)
{
    {
        auto prefs = platform::make_sqlite_prefs(m_path);
        prefs->set("Save", "{\"IDUser\":\"7\"}");
        prefs->set("gone", "x");
        ASSERT_TRUE(prefs->flush());
        prefs->set("Save", "unflushed");
        prefs->remove("gone");
        prefs->set("new", "also unflushed");
        EXPECT_EQ(prefs->get("Save"), "unflushed");
        EXPECT_EQ(prefs->get("gone"), std::nullopt);
        EXPECT_EQ(prefs->get("new"), "also unflushed");
    }
    auto prefs = platform::make_sqlite_prefs(m_path);
    EXPECT_EQ(prefs->get("Save"), "{\"IDUser\":\"7\"}");
    EXPECT_EQ(prefs->get("gone"), "x");
    EXPECT_EQ(prefs->get("new"), std::nullopt);

    prefs->remove("gone");
    ASSERT_TRUE(prefs->flush());
    EXPECT_EQ(platform::make_sqlite_prefs(m_path)->get("gone"), std::nullopt);
}

TEST_F(PrefsTest, KeysAndValuesAreStoredAsGiven)
{
    const std::pair<std::string, std::string> cases[] = {
        { "'; DROP TABLE prefs; --", "quote ' and \" kept" },
        { "SaveScore_53", std::string(200'000, 'j') },
        { "empty", "" },
        { "acentos ção", "ñ, ü, 日本" },
        { "zero", std::string("a\0b", 3) },
    };
    {
        auto prefs = platform::make_sqlite_prefs(m_path);
        for (auto& [key, value] : cases)
            prefs->set(key, value);
        ASSERT_TRUE(prefs->flush());
    }
    auto prefs = platform::make_sqlite_prefs(m_path);
    for (auto& [key, value] : cases)
        EXPECT_EQ(prefs->get(key), value) << key;
}

TEST_F(PrefsTest, DamagedFileGivesAnEmptyStoreInMemoryAndIsLeftAlone)
{
    fs::create_directories(fs::path(m_path).parent_path());
    const std::string junk(8192, 'q');
    std::ofstream(m_path, std::ios::binary) << junk;

    auto prefs = platform::make_sqlite_prefs(m_path);
    EXPECT_EQ(prefs->get("Save"), std::nullopt);
    prefs->set("Save", "kept for the session");
    EXPECT_FALSE(prefs->flush()) << "nothing reached the disk";
    EXPECT_EQ(prefs->get("Save"), "kept for the session");

    std::ifstream in(m_path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}

// A child flushes two related values round after round and is killed at a
// random moment; every reopening sees both from one and the same complete
// round, never older than the last round it confirmed.
TEST_F(PrefsTest, KillDuringFlushLeavesOldOrNewValues)
{
    auto value_of = [](int round, char fill) { return std::to_string(round) + ":" + std::string(50'000, fill); };
    auto round_of = [](const std::optional<std::string>& v) { return v ? std::stoi(*v) : 0; };
    std::mt19937 random(12345);

    for (int attempt = 0; attempt < 20; ++attempt) {
        int pipe_fd[2];
        ASSERT_EQ(pipe(pipe_fd), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_fd[0]);
            auto prefs = platform::make_sqlite_prefs(m_path);
            for (int round = round_of(prefs->get("a")) + 1;; ++round) {
                prefs->set("a", value_of(round, char('a' + round % 26)));
                prefs->set("b", value_of(round, char('A' + round % 26)));
                if (!prefs->flush())
                    _exit(3);
                if (write(pipe_fd[1], "x", 1) != 1)
                    _exit(4);
            }
        }
        close(pipe_fd[1]);
        int confirmed = std::uniform_int_distribution<int>(1, 8)(random);
        char byte;
        for (int i = 0; i < confirmed; ++i)
            ASSERT_EQ(read(pipe_fd[0], &byte, 1), 1) << "the child stopped flushing";
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipe_fd[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto prefs = platform::make_sqlite_prefs(m_path);
        auto a = prefs->get("a"), b = prefs->get("b");
        ASSERT_TRUE(a && b);
        int round = round_of(a);
        EXPECT_EQ(*a, value_of(round, char('a' + round % 26)));
        EXPECT_EQ(*b, value_of(round, char('A' + round % 26)));
        EXPECT_GE(round, confirmed);
    }
}

} // namespace
