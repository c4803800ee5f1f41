#include "support/BytesRead.h"

#include <cstdio>
#include <cstring>

namespace qmtest {

std::optional<uint64_t> BytesReadSoFar()
{
    // Read with stdio into a fixed buffer, so that the count moves only by the
    // few bytes of /proc/self/io itself.
    FILE* io = std::fopen("/proc/self/io", "r");
    if (io == nullptr)
        return std::nullopt;
    std::optional<uint64_t> result;
    char line[128];
    while (std::fgets(line, sizeof line, io) != nullptr) {
        unsigned long long value = 0;
        if (std::sscanf(line, "rchar: %llu", &value) == 1) {
            result = value;
            break;
        }
    }
    std::fclose(io);
    return result;
}

} // namespace qmtest
