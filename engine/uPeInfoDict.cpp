/*
 * Creates one default settings object per page element and deep-copies another dictionary into
 * fresh ones.
 */
#include "engine/uPeInfoDict.h"

TPeInfoDict::TPeInfoDict()
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        FItems[i] = CreatePeInfo(*EnumFromOrdinal<TPageElement>(i));
}

void TPeInfoDict::Assign(const TPeInfoDict& ADict)
{
    if (&ADict == this)
        return;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        // A fresh object per key, because Assign copies settings but never the name or caption.
        std::unique_ptr<TPeInfo> item = CreatePeInfo(*EnumFromOrdinal<TPageElement>(i));
        item->Assign(*ADict.FItems[i]);
        FItems[i] = std::move(item);
    }
}
