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
        // Clears what an earlier run left behind, so each test starts without a database.
        fs::remove_all(m_dir);
        // These folders do not exist yet, so the store has to create them itself.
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
        // From here on the changes are only pending: get() shows them at once, but the store is
        // destroyed at the end of the block without a flush, and the file must keep the earlier
        // values.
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
    // A second store opened on the file while the first is still open already sees the flushed
    // removal.
    EXPECT_EQ(platform::make_sqlite_prefs(m_path)->get("gone"), std::nullopt);
}

TEST_F(PrefsTest, KeysAndValuesAreStoredAsGiven)
{
    // The key with SQL in it must be stored as plain text, and the value with a zero byte must
    // keep all three bytes, hence its explicit length.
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
    {
        auto prefs = platform::make_sqlite_prefs(m_path);
        // 50 values of 3000 bytes make about 150 KB, enough to fill many database pages for the
        // damage below.
        for (int i = 0; i < 50; ++i)
            prefs->set("key" + std::to_string(i), std::string(3000, char('a' + i % 26)));
        ASSERT_TRUE(prefs->flush());
    }
    std::string database;
    {
        std::ifstream in(m_path, std::ios::binary);
        database.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(database.size(), 8192u);
    std::string scrambled = database;
    // The first 4096 bytes, with the SQLite header, stay intact, so the file still looks like a
    // database and the damage shows only further in. XOR with a value other than zero changes
    // every byte it touches.
    for (size_t i = 4096; i < scrambled.size(); i += 7)
        scrambled[i] = char(scrambled[i] ^ 0x5A);
    const std::pair<const char*, std::string> cases[] = {
        { "not a database", std::string(8192, 'q') },
        { "damaged pages", scrambled },
    };
    for (auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the store opens it.
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << bytes;

        auto prefs = platform::make_sqlite_prefs(m_path);
        EXPECT_EQ(prefs->get("Save"), std::nullopt);
        prefs->set("Save", "kept for the session");
        EXPECT_FALSE(prefs->flush()) << "nothing reached the disk";
        EXPECT_EQ(prefs->get("Save"), "kept for the session");
        // The store is closed before the file is compared, so a write made on closing would be
        // caught too.
        prefs.reset();

        std::ifstream in(m_path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    }
}

// A child flushes a set of related values round after round and is killed
// at a random moment of a flush; every reopening sees them all from one and
// the same complete round, never older than the last round it finished.
TEST_F(PrefsTest, KillDuringFlushLeavesOldOrNewValues)
{
    constexpr int k_keys = 12;
    auto key_of = [](int i) { return "k" + std::to_string(i); };
    // A value starts with its round, such as "3:", followed by 20000 letters. std::stoi in
    // round_of stops at the colon and gives back 3.
    auto value_of = [](int round, int i) { return std::to_string(round) + ":" + std::string(20'000, char('a' + (round + i) % 26)); };
    // A missing value counts as round 0, so the first round written to a new file is 1.
    auto round_of = [](const std::optional<std::string>& v) { return v ? std::stoi(*v) : 0; };
    std::mt19937 random(12345);

    for (int attempt = 0; attempt < 30; ++attempt) {
        int pipe_fd[2];
        ASSERT_EQ(pipe(pipe_fd), 0);
        // No store is open in the parent at this point, as the one below is destroyed at the end
        // of each attempt. An SQLite connection must not be carried across a fork.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_fd[0]);
            auto prefs = platform::make_sqlite_prefs(m_path);
            // Goes on from the last stored round, so the numbers keep growing from one attempt to
            // the next.
            for (int round = round_of(prefs->get(key_of(0))) + 1;; ++round) {
                for (int i = 0; i < k_keys; ++i)
                    prefs->set(key_of(i), value_of(round, i));
                // Tells the parent a flush begins: the previous one is done.
                if (write(pipe_fd[1], "x", 1) != 1)
                    _exit(4);
                // _exit() ends the child at once, without running the exit handlers and test code
                // it inherited from the parent.
                if (!prefs->flush())
                    _exit(3);
            }
        }
        // With the parent's copy of the write end closed, read() below returns 0 if the child
        // dies, instead of blocking forever.
        close(pipe_fd[1]);
        int started = std::uniform_int_distribution<int>(1, 4)(random);
        char byte;
        for (int i = 0; i < started; ++i)
            ASSERT_EQ(read(pipe_fd[0], &byte, 1), 1) << "the child stopped flushing";
        // Lands the kill somewhere inside the flush that just began.
        volatile int sink = 0;
        // The counting loop gives a finer random delay than a sleep could; the volatile write
        // keeps the compiler from removing it.
        for (int spin = std::uniform_int_distribution<int>(0, 400'000)(random); spin > 0; --spin)
            sink = spin;
        (void)sink;
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipe_fd[0]);
        // Confirms that the signal ended the child, not one of its own exits with 3 or 4.
        ASSERT_TRUE(WIFSIGNALED(status));

        auto prefs = platform::make_sqlite_prefs(m_path);
        int round = round_of(prefs->get(key_of(0)));
        // Each byte is sent before its flush, so after `started` bytes at least started - 1
        // flushes are complete: three bytes read mean two finished rounds.
        EXPECT_GE(round, started - 1);
        // Key 0 tells the round and every key must hold the text of that same round, so a flush
        // that was only partly stored shows up as a mismatch.
        for (int i = 0; i < k_keys; ++i)
            ASSERT_EQ(prefs->get(key_of(i)), value_of(round, i)) << "attempt " << attempt << ", key " << i;
    }
}

}   // namespace
