// The debug log: every line goes to memory (tests read it back), to the file
// and, when asked, to stderr.
#include "platform/Platform.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace platform {
namespace {

class FileLog final : public engine::Log {
public:
    FileLog(const std::string& path, bool echo)
        : m_echo(echo)
    {
        if (path.empty())
            return;
        std::error_code ec;
        auto folder = std::filesystem::path(path).parent_path();
        if (!folder.empty())
            std::filesystem::create_directories(folder, ec);
        m_file = std::fopen(path.c_str(), "a");
    }

    ~FileLog() override
    {
        if (m_file)
            std::fclose(m_file);
    }

    void write(const std::string& line) override
    {
        // Backends on other threads (camera, audio) may log too.
        std::lock_guard lock(m_mutex);
        m_lines.push_back(line);
        if (m_echo)
            std::fprintf(stderr, "%s\n", line.c_str());
        if (m_file) {
            std::fwrite(line.data(), 1, line.size(), m_file);
            std::fputc('\n', m_file);
            std::fflush(m_file);
        }
    }

    const std::vector<std::string>& lines() const override { return m_lines; }

private:
    bool m_echo { false };
    std::FILE* m_file { nullptr };
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}   // namespace

std::unique_ptr<engine::Log> make_log(const std::string& file_path, bool echo_stderr)
{
    return std::make_unique<FileLog>(file_path, echo_stderr);
}

}   // namespace platform
