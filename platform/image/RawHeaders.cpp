// Camera raw formats that exiv2 does not read, from their own headers.
#include "platform/image/HeaderReaders.h"

#include <cstring>

namespace imagehdr {

bool ReadX3f(const TByteSource& Src, TImageParams& P)
{
    // Sigma/Foveon X3F, little-endian: "FOVb", the format version (major in the high
    // 16 bits), a 16-byte identifier, the mark bits, then the image's columns and
    // rows and its rotation for display. The header states no sample size and no
    // resolution.
    uint8_t magic[4];
    uint32_t version = 0, columns = 0, rows = 0;
    if (!Src.ReadAt(0, magic, sizeof magic) || std::memcmp(magic, "FOVb", 4) != 0 ||
        !Src.U32(4, false, version) || !Src.U32(28, false, columns) || !Src.U32(32, false, rows))
        return false;
    if (version >> 16 < 2 || !PositiveInt(columns) || !PositiveInt(rows))
        return false;
    P.Width = int(columns);
    P.Height = int(rows);
    return true;
}

} // namespace imagehdr
