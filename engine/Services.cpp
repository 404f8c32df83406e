/*
 * Formats the current local time as zero-padded 24-hour text, for example 09:05:07.
 */
#include "engine/Services.h"

#include <ctime>

namespace engine {

std::string local_clock_hms()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

}   // namespace engine
