// The device backends made here and now (tests, benchmarks, and the app's
// module that holds them).
#include "platform/Platform.h"

namespace platform {

DeviceBackends make_device_backends(const Options& o)
{
    DeviceBackends d;
    d.http = make_curl_http(o.ca_file);
    d.audio = make_sdl_audio(o.headless);
    d.camera = make_camera();
    d.qr = make_zxing_decoder();
    return d;
}

std::unique_ptr<engine::Http> make_device_http(const std::string& ca_file) { return make_curl_http(ca_file); }

}   // namespace platform
