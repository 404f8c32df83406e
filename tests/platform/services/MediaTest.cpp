// Pictures and sounds decoded from memory.
#include "platform/Platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// A folder per test: ctest runs the cases side by side.
fs::path scratch(const std::string& name)
{
    // GoogleTest gives null here when no test is running, so scratch() may only be called from
    // inside a test or its SetUp().
    auto test = testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(AULA_BINARY_DIR) / "test-media" / (std::string(test->test_suite_name()) + "." + test->name());
    fs::create_directories(dir);
    return dir / name;
}

// A file that cannot be opened reads as an empty string, without an error.
std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fixed seed gives the same bytes on every run, because the standard defines the output of
// mt19937 exactly. The cast keeps the low eight bits.
std::string random_bytes(size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::string out(n, '\0');
    for (char& c : out)
        c = char(random());
    return out;
}

// ---------------------------------------------------------------- Images
class ImagesTest : public testing::Test {
protected:
    // Draws an opaque red field with a half-transparent blue corner of 5 x 5, saves it and returns
    // the file's bytes. SDL_FillRect stores the colour without blending, so alpha 128 ends up in
    // the picture, and it clips the corner on pictures smaller than that.
    static std::string encoded(const char* format, int width = 37, int height = 21)
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 10, 255));
        SDL_Rect corner { 0, 0, 5, 5 };
        SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 0, 0, 255, 128));
        // The size is part of the name, so pictures of different sizes made by one test do not
        // overwrite each other.
        fs::path path = scratch("picture-" + std::to_string(width) + "x" + std::to_string(height) + "." + format);
        if (std::string(format) == "png")
            IMG_SavePNG(s, path.c_str());
        else
            IMG_SaveJPG(s, path.c_str(), 90);
        SDL_FreeSurface(s);
        return read_file(path);
    }

    std::unique_ptr<engine::Images> m_images { platform::make_sdl_images() };
};

TEST_F(ImagesTest, DecodesPngAndJpegAtTheirPixelSize)
{
    auto png = m_images->decode(encoded("png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 37);
    EXPECT_EQ(png->height, 21);
    // The pixels are made on request: decode() gives the picture's size, and rgba is checked only
    // after make_pixels().
    ASSERT_TRUE(png->make_pixels(png->width, png->height));
    ASSERT_EQ(png->rgba.size(), 37u * 21u * 4u);
    // Row order and channel order: the half-transparent blue corner first,
    // then the red field.
    EXPECT_EQ(std::vector<uint8_t>(png->rgba.begin(), png->rgba.begin() + 4), (std::vector<uint8_t> { 0, 0, 255, 128 }));
    // Offset of the bottom right pixel: 37 x 21 x 4 = 3108 bytes, so it starts at 3104. The JPEG
    // has the same size and reuses it below.
    size_t last = png->rgba.size() - 4;
    EXPECT_EQ(std::vector<uint8_t>(png->rgba.begin() + long(last), png->rgba.end()), (std::vector<uint8_t> { 200, 40, 10, 255 }));

    auto jpeg = m_images->decode(encoded("jpg"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 37);
    EXPECT_EQ(jpeg->height, 21);
    ASSERT_TRUE(jpeg->make_pixels(jpeg->width, jpeg->height));
    // JPEG is lossy, so red may be off by up to 12. It has no alpha channel, so alpha must be
    // fully opaque.
    EXPECT_NEAR(jpeg->rgba[last], 200, 12);
    EXPECT_EQ(jpeg->rgba[last + 3], 255);
}

// Made smaller, a pixel is the average of the area it covers, colours
// weighted by their alpha: a clear neighbour fades an edge, never tints it.
TEST_F(ImagesTest, PixelsMadeSmallerAverageTheirArea)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    // The whole picture becomes green with alpha 0, then the left half is overwritten with opaque
    // red. Any green in a smaller result would come from the invisible half.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 0));
    SDL_Rect left { 0, 0, 2, 2 };
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    fs::path path = scratch("edge.png");
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    auto img = m_images->decode(read_file(path));
    ASSERT_TRUE(img);

    struct Case {
        int w, h;
        std::vector<uint8_t> pixels;
    };
    // For 1 x 1, four of eight pixels are opaque: alpha is 255 / 2, rounded to 128, and the colour
    // stays pure red as the clear ones weigh nothing. For 3 x 1, the middle pixel covers x from
    // 1.33 to 2.67, half red and half clear, so it gives the same. At 4 x 2 nothing is averaged
    // and the clear green survives.
    const Case cases[] = {
        { 2, 1, { 255, 0, 0, 255, 0, 0, 0, 0 } },
        { 1, 1, { 255, 0, 0, 128 } },
        { 3, 1, { 255, 0, 0, 255, 255, 0, 0, 128, 0, 0, 0, 0 } },
        { 4, 2, { 255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // One image serves all cases, ending with the largest. Each size must therefore be made
        // from the original pixels, not from the smaller ones of the case before.
        ASSERT_TRUE(img->make_pixels(c.w, c.h));
        EXPECT_EQ(img->pixels_width(), c.w);
        EXPECT_EQ(img->pixels_height(), c.h);
        ASSERT_EQ(img->rgba.size(), c.pixels.size());
        for (size_t i = 0; i < c.pixels.size(); ++i)
            EXPECT_NEAR(img->rgba[i], c.pixels[i], 1) << "byte " << i;
        // width stays the picture's own; pixels_width() tells the size of the pixels at hand.
        EXPECT_EQ(img->width, 4);
    }
    // Releasing frees only the pixels. The image can make them again, as the next call shows.
    img->release_pixels();
    EXPECT_TRUE(img->rgba.empty());
    EXPECT_TRUE(img->make_pixels(100, 100));   // asked beyond its own: its own
    EXPECT_EQ(img->pixels_width(), 4);
}

TEST_F(ImagesTest, PicturesBeyond4096PixelsASideAreRefusedBeforeDecoding)
{
    struct Case {
        const char* format;
        int width, height;
        bool decoded;
    };
    // The limit holds for each side, not for the area: 4096 x 2 is accepted with 8192 pixels while
    // 4097 x 1 is refused with about half as many.
    const Case cases[] = {
        { "png", 4096, 2, true },
        { "png", 4097, 1, false },
        { "png", 1, 4097, false },
        { "jpg", 8, 4096, true },
        { "jpg", 4097, 8, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        auto image = m_images->decode(encoded(c.format, c.width, c.height));
        ASSERT_EQ(image != nullptr, c.decoded);
        if (image) {
            EXPECT_EQ(image->width * image->height, c.width * c.height);
        }
    }

    // What the header claims counts, whatever follows it: 16384 x 16384.
    std::string bomb = encoded("png", 4, 4);
    // A PNG starts with an 8-byte signature, then the length and name of its first chunk, so width
    // and height sit at bytes 16 to 23, high byte first. 0x4000 is 16384. The explicit 8 is needed
    // because the text holds zero bytes.
    bomb.replace(16, 8, std::string("\0\0\x40\0\0\0\x40\0", 8));
    EXPECT_EQ(m_images->decode(bomb), nullptr);
}

TEST_F(ImagesTest, BytesThatAreNotAPictureGiveNone)
{
    std::string png = encoded("png");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_SaveBMP(s, scratch("picture.bmp").c_str());
    SDL_FreeSurface(s);
    // The cut PNG keeps its signature and whole header chunk, 8 + 25 = 33 bytes, so its size is
    // readable but no pixel data follows. The BMP is a valid picture in a format the decoder does
    // not take.
    const std::pair<const char*, std::string> cases[] = {
        { "empty", "" },
        { "an HTML error page", "<html><body>404 Not Found</body></html>" },
        { "random bytes", random_bytes(4096, 1) },
        { "a cut PNG", png.substr(0, 40) },
        { "a BMP", read_file(scratch("picture.bmp")) },
    };
    for (auto& [what, bytes] : cases)
        EXPECT_EQ(m_images->decode(bytes), nullptr) << what;
}

// ---------------------------------------------------------------- Audio
void write_tone_wav(const fs::path& path, int rate, double seconds)
{
    // Writes 16-bit mono PCM with a 440 Hz tone at about a quarter of full volume.
    int samples = int(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    // Numbers are written in the machine's own byte order, which fits the WAV format on
    // little-endian machines.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36, plus two
    // per sample. Half a second at 22050 Hz is 11025 samples, so 22050 bytes of data and 22086
    // here.
    u32(36 + uint32_t(samples) * 2);
    out << "WAVEfmt ";
    // In order: chunk size, PCM, one channel, sample rate, bytes per second, bytes per sample
    // frame, bits per sample.
    u32(16), u16(1), u16(1), u32(uint32_t(rate)), u32(uint32_t(rate) * 2), u16(2), u16(16);
    out << "data";
    u32(uint32_t(samples) * 2);
    for (int i = 0; i < samples; ++i)
        u16(uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))));
}

class AudioTest : public testing::Test {
protected:
    // Encodes a tone of k_seconds with lame and returns the MP3 bytes, or an empty string when
    // lame fails. `name` picks the scratch files, so a second call with the same name in one test
    // overwrites them.
    static std::string mp3(const std::string& name, int rate, const std::string& lame_options)
    {
        fs::path wav = scratch(name + ".wav"), out = scratch(name + ".mp3");
        write_tone_wav(wav, rate, k_seconds);
        std::string command = "lame --quiet " + lame_options + " " + wav.string() + " " + out.string();
        if (std::system(command.c_str()) != 0)
            return {};
        return read_file(out);
    }

    // Skipping in SetUp() keeps the test body from running, so without lame none of these tests
    // reports a failure.
    void SetUp() override
    {
        if (std::system("command -v lame >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "lame is not installed";
    }

    static constexpr double k_seconds = 3.0;
    std::unique_ptr<engine::Audio> m_audio { platform::make_sdl_audio(true) };
};

TEST_F(AudioTest, ClipLengthComesFromTheDecodedSound)
{
    struct Case {
        const char* what;
        int rate;
        const char* options;
    };
    // Without a Xing tag a variable bit rate file does not state its length, and a guess from the
    // first frame's bit rate would be off. Counting the decoded sound works for all three.
    const Case cases[] = {
        { "constant bit rate", 44100, "-b 128" },
        { "variable bit rate without a Xing tag", 44100, "-V 5 -t" },
        { "22.05 kHz mono", 22050, "-m m -b 32" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file name follows from the first letter of the label: c, v, or anything else.
        std::string bytes = mp3(c.what[0] == 'c' ? "cbr" : c.what[0] == 'v' ? "vbr"
                                                                            : "mono",
            c.rate, c.options);
        ASSERT_FALSE(bytes.empty());
        auto clip = m_audio->decode(bytes);
        ASSERT_TRUE(clip);
        // Three percent is 0.09 s, room for the silence an MP3 encoder adds at both ends.
        EXPECT_NEAR(clip->length, k_seconds, k_seconds * 0.03);
    }
}

TEST_F(AudioTest, BytesThatAreNotAudioGiveNone)
{
    std::string real = mp3("cbr", 44100, "-b 128");
    write_tone_wav(scratch("plain.wav"), 22050, 0.5);
    // Several cases begin like real audio, so a look at the first bytes is not enough to accept
    // them. The tag declares 16 bytes of content, which are exactly the zeros given, so no sound
    // is left behind it.
    const std::pair<const char*, std::string> cases[] = {
        { "empty", "" },
        { "an HTML error page", "<html><body>404 Not Found</body></html>" },
        { "random bytes", random_bytes(20000, 2) },
        { "sync bytes and noise", "\xFF\xFB" + random_bytes(20000, 3) },
        { "a tag with nothing after it", std::string("ID3\x03\0\0\0\0\0\x10", 10) + std::string(16, '\0') },
        { "a PNG header", "\x89PNG\r\n\x1a\n" + random_bytes(500, 4) },
        { "the first bytes only", real.substr(0, 3) },
        { "a WAV file, sound but not MPEG audio", read_file(scratch("plain.wav")) },
    };
    for (auto& [what, bytes] : cases)
        EXPECT_EQ(m_audio->decode(bytes), nullptr) << what;
}

TEST_F(AudioTest, PlaysOnceAndStops)
{
    auto clip = m_audio->decode(mp3("cbr", 44100, "-b 128"));
    ASSERT_TRUE(clip);
    // Each play() of the same clip gets its own id, and stop() ends only that one. The clip lasts
    // about three seconds, so neither should run out during the checks.
    auto first = m_audio->play(clip);
    auto second = m_audio->play(clip);
    EXPECT_NE(first, second);
    EXPECT_TRUE(m_audio->playing(first));
    EXPECT_TRUE(m_audio->playing(second));
    m_audio->stop(first);
    EXPECT_FALSE(m_audio->playing(first));
    EXPECT_TRUE(m_audio->playing(second));
    // No clip gives id 0, which never counts as playing.
    EXPECT_EQ(m_audio->play(nullptr), 0u);
    EXPECT_FALSE(m_audio->playing(0));
}

}   // namespace
