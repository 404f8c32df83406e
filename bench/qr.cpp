// QR decoding cost per 640x480 frame, with a code (small and turned, in
// noise) and without one: median and 95th percentile in milliseconds.
#include "tests/platform/services/QrFrames.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Times are in milliseconds; read is the number of rounds in which the decoder returned a value.
struct Figures {
    double median;
    double p95;
    int read;
};

// Decodes the same frame over and over and keeps every time, so the slow rounds show in p95
// instead of vanishing in a mean.
Figures measure(engine::QrDecoder& decoder, const engine::Frame& frame, int rounds)
{
    std::vector<double> ms;
    int read = 0;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        // Adds 1 for any decoded value; the text itself isn't compared with what was encoded.
        read += decoder.decode(frame).has_value();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    // For 100 rounds these are entries 50 and 95 of the sorted times.
    return { ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], read };
}

}   // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
    auto dir = std::filesystem::temp_directory_path() / "aula-bench-qr";
    std::filesystem::create_directories(dir);
    std::string png = (dir / "code.png").string();
    if (!qrframes::encode_png("AULA-53-0412", png)) {
        std::fprintf(stderr, "qrencode is needed\n");
        return 1;
    }
    engine::Frame code = qrframes::load_gray(png);
    // One decoder serves all the rows, so making it is in none of the figures.
    auto decoder = platform::make_zxing_decoder();

    struct Row {
        const char* name;
        engine::Frame frame;
    };
    // All frames are built here, before the first measurement. The last one is made from an empty
    // frame, so a read count above 0 there would be a false find.
    const Row rows[] = {
        { "with a code (180 px, turned 20 degrees)", qrframes::photo_like(code, 640, 480, 180, 20, 7) },
        { "with a code (upright, 240 px)", qrframes::photo_like(code, 640, 480, 240, 0, 8) },
        { "without a code", qrframes::photo_like({}, 640, 480, 0, 0, 9) },
    };
    std::printf("QR decode, 640x480 gray frame, %d rounds\n", rounds);
    for (const Row& row : rows) {
        Figures f = measure(*decoder, row.frame, rounds);
        std::printf("  %-42s median %6.2f ms  p95 %6.2f ms  read %d/%d\n", row.name, f.median, f.p95, f.read, rounds);
    }
    return 0;
}
