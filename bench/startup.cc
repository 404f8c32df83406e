// Start-up to the first presented frame, each run beside a plain SDL
// program (bench_plain_sdl) started in the same way, alternately:
//   headless cold   the files both read evicted from the page cache first
//   headless warm   straight after a run
//   window warm     under $DISPLAY (e.g. xvfb-run), the app with each renderer
// A run is timed from fork() to the first line on its stdout: the app's
// scripted run prints it after its first frame was drawn (and, in a window,
// presented); the plain program after SDL_RenderPresent.
//
// Cold means: every file the two programs and their libraries load (ldd of
// the app, its device module and the anchor, the assets, the fonts, the CA
// bundle, the data folder) dropped with posix_fadvise(DONTNEED). Pages other
// processes have mapped stay, as with /proc/sys/vm/drop_caches, so libc and
// libstdc++ (this program's own) are warm in both. This program links
// nothing else, so that it keeps no library of theirs in memory.
//
//   bench_startup [RUNS [OTHER]]   default 7 runs of each; OTHER: another build's
//                                  aula, measured beside this one (before / after)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using clk = std::chrono::steady_clock;

namespace {

struct Program {
    std::string label;
    std::vector<std::string> argv;
    std::vector<std::string> env;   // NAME=VALUE added to ours
};

// Milliseconds from fork() to the first line on the child's stdout; -1 when
// it printed none. The child runs to its end before the next one starts.
double first_line_ms(const Program& p)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    auto t0 = clk::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(fds[0]);
        for (const auto& e : p.env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const auto& a : p.argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    double ms = -1;
    char c;
    while (read(fds[0], &c, 1) == 1)
        if (c == '\n') {
            ms = std::chrono::duration<double, std::milli>(clk::now() - t0).count();
            break;
        }
    while (read(fds[0], &c, 1) == 1) { }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

// The shared objects `path` loads, as ldd lists them.
void add_libraries(const std::string& path, std::set<std::string>& out)
{
    out.insert(path);
    std::string cmd = "ldd '" + path + "' 2>/dev/null";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f)
        return;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        std::string s = line;
        auto arrow = s.find("=> /");
        auto start = arrow != std::string::npos ? arrow + 3 : s.find('/');
        if (start == std::string::npos)
            continue;
        auto end = s.find(' ', start);
        out.insert(s.substr(start, end - start));
    }
    pclose(f);
}

void add_tree(const std::string& dir, std::set<std::string>& out)
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file())
            out.insert(it->path().string());
}

void evict(const std::set<std::string>& files)
{
    for (const auto& f : files) {
        int fd = open(f.c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        fdatasync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
}

struct Stats {
    double median, min, max;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    double med = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return { med, v.front(), v.back() };
}

// Runs each program `runs` times, alternately; false when one printed nothing.
bool compare(const char* title, std::vector<Program> programs, int runs, const std::set<std::string>* cold)
{
    // One run of each first, not counted: the warm runs start warm. A
    // program that prints nothing then (an older build without the option)
    // is left out.
    if (!cold)
        std::erase_if(programs, [](const Program& p) {
            bool silent = first_line_ms(p) < 0;
            if (silent)
                std::printf("%s: left out, it printed no line\n", p.label.c_str());
            return silent;
        });
    std::vector<std::vector<double>> times(programs.size());
    for (int i = 0; i < runs; ++i)
        for (size_t k = 0; k < programs.size(); ++k) {
            if (cold)
                evict(*cold);
            double ms = first_line_ms(programs[k]);
            if (ms < 0) {
                std::fprintf(stderr, "startup: %s printed no line\n", programs[k].label.c_str());
                return false;
            }
            times[k].push_back(ms);
        }
    std::printf("%s (%d runs each, median / min / max ms)\n", title, runs);
    for (size_t k = 0; k < programs.size(); ++k) {
        Stats s = stats(times[k]);
        std::printf("  %-52s %7.1f %7.1f %7.1f\n", programs[k].label.c_str(), s.median, s.min, s.max);
    }
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::string app = AULA_APP, plain = AULA_PLAIN_SDL;
    std::string other = argc > 2 ? argv[2] : "";
    std::string work = (fs::temp_directory_path() / "aula-bench-startup-XXXXXX").string();
    if (!mkdtemp(work.data()))
        return 1;
    std::string script = work + "/first.script";
    std::ofstream(script) << "dump Inicio/Fundo\n";
    std::string data = work + "/data";

    std::set<std::string> files;
    add_libraries(app, files);
    add_libraries((fs::path(app).parent_path() / fs::path(AULA_DEVICES).filename()).string(), files);
    add_libraries(plain, files);
    if (!other.empty())
        add_libraries(other, files);
    add_tree(std::string(AULA_SOURCE_DIR) + "/assets", files);
    for (const char* f : { "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
             "/etc/ssl/certs/ca-certificates.crt", "/usr/lib/ssl/openssl.cnf" })
        files.insert(f);

    // The app's runs, with the other build's beside them.
    auto apps = [&](const char* label, std::vector<std::string> args, std::vector<std::string> env) {
        std::vector<Program> out;
        for (const std::string& exe : { app, other }) {
            if (exe.empty())
                continue;
            args[0] = exe;
            out.push_back({ std::string(label) + (exe == app ? "" : " (other build)"), args, env });
        }
        return out;
    };
    auto with = [](std::vector<Program> a, const std::vector<Program>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto headless = with(apps("aula --headless", { "", "--headless", "--data", data, "--script", script }, {}),
        { Program { "plain SDL, offscreen", { plain, "headless" }, {} } });
    first_line_ms(headless.front());   // makes the data folder, as a user's second start finds it
    add_tree(data, files);

    bool ok = compare("headless, cold", headless, runs, &files) && compare("headless, warm", headless, runs, nullptr);
    if (ok && std::getenv("DISPLAY")) {
        std::vector<Program> window;
        for (const char* renderer : { "auto", "software", "gpu" })
            window = with(window,
                apps((std::string("aula --window, AULA_RENDERER=") + renderer).c_str(), { "", "--window", "--data", data, "--script", script },
                    { std::string("AULA_RENDERER=") + renderer }));
        for (const char* kind : { "auto", "software", "gpu" })
            window.push_back({ std::string("plain SDL window, ") + kind, { plain, "window", kind }, {} });
        ok = compare("window, warm", window, runs, nullptr);
    } else if (ok) {
        std::printf("window: skipped, no $DISPLAY (run under xvfb-run -a -s \"-screen 0 720x1280x24\")\n");
    }
    fs::remove_all(work);
    return ok ? 0 : 1;
}
