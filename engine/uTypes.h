#pragma once

#include "rtl/EnumNames.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

/// What the display editor edits: the look of file-property columns or of page elements.
enum TDisplayType { dspUnknown, dspFileProperties, dspPageElement };
inline constexpr std::string_view TDisplayTypeNames[] = {"dspUnknown", "dspFileProperties", "dspPageElement"};
constexpr std::span<const std::string_view> EnumNames(TDisplayType)
{
    return TDisplayTypeNames;
}
static_assert(EnumNamesAreSound<TDisplayType>());

/// Counts of listed content: files, folders and the summed file sizes.
class TContentInfo {
public:
    TContentInfo() = default;
    /// Copies the counts and the size; the difference object is not copied.
    TContentInfo(const TContentInfo& other);
    TContentInfo& operator=(const TContentInfo& other);
    ~TContentInfo();

    [[nodiscard]] int Count() const { return FFolderCount + FFileCount; }
    [[nodiscard]] int FolderCount() const { return FFolderCount; }
    [[nodiscard]] int FileCount() const { return FFileCount; }
    [[nodiscard]] int64_t Size() const { return FSize; }

    void Reset();
    void AddFolder() { ++FFolderCount; }
    void AddFile(int64_t ASize)
    {
        ++FFileCount;
        FSize += ASize;
    }

    /// This object's counts and size minus those of AInfo, in a difference object
    /// that this one owns and overwrites on the next call.
    const TContentInfo& Decrease(const TContentInfo& AInfo);

private:
    std::unique_ptr<TContentInfo> FInfo;
    int FFileCount = 0;
    int FFolderCount = 0;
    int64_t FSize = 0;
};
