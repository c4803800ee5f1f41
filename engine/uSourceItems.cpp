/*
 * Makes listed scan items from values a listing or stat already read, and files them into a folder
 * item's child dictionary under each item's full path.
 */
#include "engine/uSourceItems.h"

std::unique_ptr<TScanItem> MakeListedItem(const QString& APath, const TFileStat& AStat, const QString& AParentPath)
{
    auto item = std::make_unique<TScanItem>(APath);
    if (!AParentPath.isEmpty())
        item->FifoInfo().SharePath(AParentPath);
    item->FifoInfo().ReadValuesFromStat(AStat);
    return item;
}

bool HasChildItem(const TScanItem& AFolder, const QString& AKey)
{
    return AFolder.ChildDict().count(AKey) != 0;
}

TScanItem& AddChildItem(TScanItem& AFolder, std::unique_ptr<TScanItem> AChild)
{
    // The key shares the item's own path string.
    const QString key = AChild->FifoInfo().FullPath();
    // Taken before the move, since AChild is empty after it.
    TScanItem& child = *AChild;
    AFolder.ChildDict().emplace(key, std::move(AChild));
    return child;
}
