#pragma once

#include <cstdint>
#include <optional>

namespace qmtest {

/// The bytes this process has taken in through read system calls so far (rchar of
/// /proc/self/io); nothing where the kernel does not count them.
[[nodiscard]] std::optional<uint64_t> BytesReadSoFar();

} // namespace qmtest
