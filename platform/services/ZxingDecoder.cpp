// QR decoding with ZXing-cpp. Holds nothing but its settings, so one decoder
// may serve several threads at once.
#include "platform/Platform.h"

#include <ZXing/ReadBarcode.h>

namespace platform {
namespace {

class ZxingDecoder final : public engine::QrDecoder {
public:
    ZxingDecoder()
    {
        m_hints.setFormats(ZXing::BarcodeFormat::QRCode);
        m_hints.setTryHarder(true);
        m_hints.setTryRotate(true);
    }

    std::optional<engine::QrResult> decode(const engine::Frame& frame) override
    {
        if (frame.width <= 0 || frame.height <= 0
            || frame.gray.size() < size_t(frame.width) * size_t(frame.height))
            return std::nullopt;
        ZXing::ImageView view(frame.gray.data(), frame.width, frame.height, ZXing::ImageFormat::Lum);
        ZXing::Result result = ZXing::ReadBarcode(view, m_hints);
        if (!result.isValid())
            return std::nullopt;
        return engine::QrResult { "QR_CODE", result.text() };
    }

private:
    ZXing::DecodeHints m_hints;
};

}   // namespace

std::unique_ptr<engine::QrDecoder> make_zxing_decoder()
{
    return std::make_unique<ZxingDecoder>();
}

}   // namespace platform
