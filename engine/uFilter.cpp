#include "engine/uFilter.h"

// ----- TDisplayFilter

void TDisplayFilter::Assign(const TDisplayFilter& ASource)
{
    if (&ASource == this) {
        FFilterListEnabled = false;
        return;
    }
    FLimitLevel = ASource.FLimitLevel;
    FLevel = ASource.FLevel;
    FItems.Assign(ASource.FItems);
    FFilterListEnabled = false;
}

const TPropertyTable& TDisplayFilter::PublishedProperties() const
{
    using T = TDisplayFilter;
    static const TPropertyTable table{
        Published<T>(QStringLiteral("LimitLevel"), &T::LimitLevel, &T::SetLimitLevel, BoolCodec()),
        Published<T>(QStringLiteral("Level"), &T::Level, &T::SetLevel, IntCodec()),
        Published<T>(QStringLiteral("FilterListEnabled"), &T::FilterListEnabled, &T::SetFilterListEnabled,
                     BoolCodec()),
    };
    return table;
}

// ----- TExclusionFilter

void TExclusionFilter::Assign(const TExclusionFilter& ASource)
{
    FPaths = ASource.FPaths;
    FNames = ASource.FNames;
    FExtensions = ASource.FExtensions;
}

// ----- TFilter

TFilter::TFilter(TListening AListening)
    : FDisplayFilter(std::make_unique<TDisplayFilter>()),
      FExclusionFilter(std::make_unique<TExclusionFilter>()),
      FFilterInfo(std::make_unique<TFilterInfo>(*this)), FListening(AListening)
{
}

TFilter::~TFilter() = default;

void TFilter::Assign(const TFilter& ASource)
{
    FDisplayFilter->Assign(*ASource.FDisplayFilter);
    FExclusionFilter->Assign(*ASource.FExclusionFilter);
}
