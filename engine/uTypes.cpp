/*
 * Copies, resets and subtracts content counts. The copy operations leave out the difference object
 * FInfo, so each copy makes its own on its first Decrease.
 */
#include "engine/uTypes.h"

TContentInfo::TContentInfo(const TContentInfo& other)
    : FFileCount(other.FFileCount), FFolderCount(other.FFolderCount), FSize(other.FSize)
{
}

TContentInfo& TContentInfo::operator=(const TContentInfo& other)
{
    FFileCount = other.FFileCount;
    FFolderCount = other.FFolderCount;
    FSize = other.FSize;
    return *this;
}

TContentInfo::~TContentInfo() = default;

void TContentInfo::Reset()
{
    FFileCount = 0;
    FFolderCount = 0;
    FSize = 0;
}

const TContentInfo& TContentInfo::Decrease(const TContentInfo& AInfo)
{
    // It is made on the first call and then reused, so the returned reference changes with every
    // later call.
    if (!FInfo)
        FInfo = std::make_unique<TContentInfo>();
    FInfo->FFileCount = FFileCount - AInfo.FFileCount;
    FInfo->FFolderCount = FFolderCount - AInfo.FFolderCount;
    FInfo->FSize = FSize - AInfo.FSize;
    return *FInfo;
}
