#pragma once

// The building blocks of a classic TIFF structure that every reader of one needs:
// the image header readers here and the metadata readers that walk a whole
// directory chain.

#include <cstdint>

namespace imagehdr {

/// Bytes per value of a TIFF field type; 0 for a type TIFF does not define.
constexpr uint32_t TiffTypeSize(uint32_t Type)
{
    switch (Type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
    case 11:
    case 13:
        return 4;
    case 5:
    case 10:
    case 12:
        return 8;
    default:
        return 0;
    }
}

/// The byte order that a TIFF header's first two bytes state: "II" little-endian,
/// "MM" big-endian. False for any other mark, which leaves BigEndian as it was.
constexpr bool TiffByteOrder(const uint8_t* Mark, bool& BigEndian)
{
    if (Mark[0] == 'I' && Mark[1] == 'I')
        BigEndian = false;
    else if (Mark[0] == 'M' && Mark[1] == 'M')
        BigEndian = true;
    else
        return false;
    return true;
}

} // namespace imagehdr
