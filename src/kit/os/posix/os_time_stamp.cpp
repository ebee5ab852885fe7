// The local time stamp for files kept aside.
#include <ctime>
#include <string>

#include "kit/os/os.h"

std::string os_local_time_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "";
    if (::localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}
