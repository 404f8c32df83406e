// The camera's picture source and the QR decoder.
#include "tests/platform/services/QrFrames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// SetUp gives a test a folder named after it and encodes k_text into code.png there, so tests do
// not overwrite one another's pictures. The folder is not emptied first, so files from an earlier
// run can still be in it.
class QrTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto test = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(AULA_BINARY_DIR) / "test-qr" / test->name();
        fs::create_directories(m_dir);
        m_code_png = (m_dir / "code.png").string();
        // A skip raised in SetUp also keeps the test body from running, so the bodies can rely on
        // code.png without checking for it.
        if (!qrframes::encode_png(k_text, m_code_png))
            GTEST_SKIP() << "qrencode is not available";
    }

    // The accented letters take two bytes in UTF-8, so comparing with this text also checks that
    // the bytes survive encoding and decoding.
    static inline const std::string k_text = "AULA-53-0412 código ñ";
    fs::path m_dir;
    std::string m_code_png;
    std::unique_ptr<engine::QrDecoder> m_decoder { platform::make_zxing_decoder() };
};

TEST_F(QrTest, ReadsTheCodeThroughTheCameraFileSource)
{
    // Where a video device exists, start() could succeed without a picture, so its failure is
    // checked only on machines that have none.
    if (!fs::exists("/dev/video0")) {
        EXPECT_FALSE(platform::make_camera()->start()) << "no device and no picture is no camera";
    }
    auto camera = platform::make_camera();
    camera->show_file(m_code_png);
    EXPECT_FALSE(camera->latest()) << "no frames before start";
    ASSERT_TRUE(camera->start());
    auto frame = camera->latest();
    ASSERT_TRUE(frame);
    EXPECT_GT(frame->serial, 0u);
    // One byte per pixel with no padding at the end of the rows.
    EXPECT_EQ(frame->gray.size(), size_t(frame->width) * size_t(frame->height));
    auto result = m_decoder->decode(*frame);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->format, "QR_CODE");
    EXPECT_EQ(result->text, k_text);

    EXPECT_EQ(camera->latest()->serial, frame->serial) << "a still picture is one frame";
    camera->stop();
    EXPECT_FALSE(camera->running());
    EXPECT_FALSE(camera->latest());
}

TEST_F(QrTest, ReadsASmallTurnedCodeInANoisyFrame)
{
    engine::Frame code = qrframes::load_gray(m_code_png);
    ASSERT_GT(code.width, 0);
    struct Case {
        int code_px;
        double degrees;
    };
    // The size goes into the file name but the angle does not, so two cases with the same code_px
    // would write to the same picture.
    const Case cases[] = { { 180, 20 }, { 140, -20 }, { 200, 160 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code_px) + " px at " + std::to_string(c.degrees) + " degrees");
        std::string path = (m_dir / ("photo" + std::to_string(c.code_px) + ".png")).string();
        ASSERT_TRUE(qrframes::save_png(qrframes::photo_like(code, 640, 480, c.code_px, c.degrees, 7), path));
        auto result = m_decoder->decode(qrframes::load_gray(path));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->text, k_text);
    }
}

TEST_F(QrTest, FramesWithoutACodeGiveNone)
{
    // The first frame is a photo with no code in it and the second has no size. The third claims
    // 640 x 480 = 307200 pixels but holds 100 bytes.
    const engine::Frame cases[] = {
        qrframes::photo_like({}, 640, 480, 0, 0, 3),
        engine::Frame {},
        engine::Frame { 640, 480, std::vector<uint8_t>(100, 0), 1 },   // fewer pixels than its size says
    };
    for (const engine::Frame& frame : cases)
        EXPECT_FALSE(m_decoder->decode(frame));
}

TEST_F(QrTest, AFolderShowsItsPicturesInTurn)
{
    fs::path folder = m_dir / "folder";
    // copy_file throws when its target exists, so a second run would stop there without this
    // removal.
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_TRUE(qrframes::save_png(qrframes::photo_like({}, 320, 240, 0, 0, 5), (folder / "a-blank.png").string()));
    fs::copy_file(m_code_png, folder / "b-code.png");
    std::ofstream(folder / "notes.txt") << "not a picture";

    auto camera = platform::make_camera();
    camera->show_file(folder.string());
    camera->start();
    std::vector<int> widths;
    uint64_t serial = 0;
    // Reads 0 and 2 must give the blank picture and reads 1 and 3 the code, so the camera goes by
    // name, returns to the start and gives notes.txt no turn. The serial rises even when a picture
    // comes round again.
    for (int i = 0; i < 4; ++i) {
        auto frame = camera->latest();
        ASSERT_TRUE(frame);
        EXPECT_GT(frame->serial, serial);
        serial = frame->serial;
        widths.push_back(frame->width);
        EXPECT_EQ(m_decoder->decode(*frame).has_value(), i % 2 == 1);
    }
    EXPECT_EQ(widths[0], 320);
    EXPECT_EQ(widths[2], 320);
}

TEST_F(QrTest, OneDecoderServesSeveralThreads)
{
    engine::Frame frame = qrframes::load_gray(m_code_png);
    std::vector<std::thread> threads;
    std::atomic<int> read { 0 };
    // The four threads share one decoder and one frame, which they only read. Five good reads in
    // each make 20, so a single wrong or missing text shows in the total.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i)
                if (auto r = m_decoder->decode(frame); r && r->text == k_text)
                    ++read;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(read, 20);
}

}   // namespace
