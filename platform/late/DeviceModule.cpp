// The entry points of the device module, which the app opens with dlopen.
#include "platform/Platform.h"

extern "C" {

__attribute__((visibility("default"))) void aula_devices_make(const platform::Options* o, platform::DeviceBackends* out)
{
    *out = platform::make_device_backends(*o);
}

__attribute__((visibility("default"))) engine::Http* aula_devices_http(const std::string* ca_file)
{
    return platform::make_device_http(*ca_file).release();
}
}
