#include "engine/uFilter.h"

#include "engine/uProfile.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "rtl/StringsUtils.h"

#include <optional>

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

void TExclusionFilter::TEntries::Set(const QStringList& AValue)
{
    Entries = AValue;
    Upper.clear();
    for (const QString& entry : AValue) {
        if (!entry.isEmpty())
            Upper.append(entry.toUpper());
    }
}

bool TExclusionFilter::TEntries::FoundIn(const QString& AText) const
{
    if (Upper.isEmpty())
        return false;
    const QString text = AText.toUpper();
    for (const QString& entry : Upper) {
        if (text.contains(entry))
            return true;
    }
    return false;
}

void TExclusionFilter::Assign(const TExclusionFilter& ASource)
{
    if (&ASource == this)
        return;
    FPaths = ASource.FPaths;
    FNames = ASource.FNames;
    FExtensions = ASource.FExtensions;
    FHasLastPath = false;
}

void TExclusionFilter::LoadFromOptions()
{
    const TOptions& options = Options();
    const auto entries = [&options](TActiveExcl AKind, const QString& AText) {
        if (!options.ActiveExcls().Contains(AKind))
            return QStringList();
        // One entry per line, whatever the line ends; an empty line matches nothing.
        QString text = DecodeBase64(AText);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        QStringList lines = text.split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    };
    FPaths.Set(entries(aexPaths, options.ExclPaths()));
    FNames.Set(entries(aexNames, options.ExclNames()));
    FExtensions.Set(entries(aexExts, options.ExclExts()));
    FHasLastPath = false;
}

bool TExclusionFilter::PathExcluded(const QString& APath)
{
    if (!FHasLastPath || APath != FLastPath) {
        FLastPath = APath;
        FLastPathExcluded = FPaths.FoundIn(APath);
        FHasLastPath = true;
    }
    return FLastPathExcluded;
}

bool TExclusionFilter::IsValid(const TFifo& AValues)
{
    const auto excluded = [this, &AValues] {
        if (PathExcluded(AValues.Path()))
            return true;
        if (FNames.FoundIn(AValues.Name()))
            return true;
        if (FExtensions.Upper.isEmpty())
            return false;
        const QString extension = AValues.Extension();
        return !extension.isEmpty() && FExtensions.FoundIn(extension);
    };
    if (!excluded())
        return true;
    FFilteredOutCount += AValues.IsFolder() ? AValues.FileCount() + 1 : 1;
    return false;
}

// ----- TFilterInfo

void TFilterInfo::TFilterContentInfo::AddFolder(const TFMInfo& AFolder)
{
    AddFolder();
    for (const auto& [key, file] : AFolder.ChildDict())
        AddFile(file->FifoInfo().Size());
}

namespace {

// Whether any of the columns shows a text for the item.
bool RowHasContent(const TFMInfo& AItem, const std::vector<TFileProperty>& AColumns)
{
    for (const TFileProperty kind : AColumns) {
        if (!AItem.GetData(kind).isEmpty())
            return true;
    }
    return false;
}

} // namespace

void TFilterInfo::Rebuild()
{
    Rebuild(SourceTree(), Profile());
}

void TFilterInfo::Rebuild(TSourceInfoRoot& ATree, const TProfile& AProfile)
{
    FContentInfo.Reset();
    FList.clear();
    TExclusionFilter& exclusions = FFilter.ExclusionFilter();
    exclusions.Reset();

    std::vector<TFMInfo*> folders;
    ATree.FillList(folders);

    const TPeInfoDict& elements = AProfile.PeInfoDict();
    const auto& folderRows = elements.PeInfoFolderInfo();
    const auto& fileRows = elements.PeInfoFileInfo();
    const bool emptyFolderRows = folderRows.Checked() && folderRows.ShowEmptyLines();
    const bool emptyFileRows = fileRows.Checked() && fileRows.ShowEmptyLines();
    std::vector<TFileProperty> columns;
    if (!emptyFileRows) {
        const TColumnInfoList& list = AProfile.Columns();
        for (int i = 0; i < list.Count(); ++i)
            columns.push_back(list[i].Kind());
    }
    const TDisplayFilter& display = FFilter.DisplayFilter();
    const std::optional<int> levelLimit =
        display.LimitLevel() ? std::optional<int>(display.Level()) : std::nullopt;

    FList.reserve(folders.size());
    for (const TFMInfo* folder : folders) {
        if (!exclusions.IsValid(folder->FifoInfo()))
            continue;
        if (!ATree.IsValidLevel(*folder, levelLimit)) {
            FContentInfo.AddFolder(*folder);
            continue;
        }
        std::unique_ptr<TFMInfo> copy = folder->GetCopy();
        for (const auto& [key, file] : folder->ChildDict()) {
            if (!FFilter.IsValid(*file, file->FifoInfo())) {
                FContentInfo.AddFile(file->FifoInfo().Size());
                continue;
            }
            if (emptyFileRows || RowHasContent(*file, columns))
                copy->AddChild(file->GetCopy());
        }
        if (emptyFolderRows || copy->HasChilds())
            FList.push_back(std::move(copy));
    }
    if (FFilter.Listening() == TFilter::TListening::Listening)
        Messenger().InformReceivers(msgFilterCountsChanged);
}

// ----- TFilter

TFilter::TFilter(TListening AListening)
    : FDisplayFilter(std::make_unique<TDisplayFilter>()),
      FExclusionFilter(std::make_unique<TExclusionFilter>()),
      FFilterInfo(std::make_unique<TFilterInfo>(*this)), FListening(AListening)
{
    if (FListening == TListening::Listening) {
        ActionHandler().AddReceiver(this);
        Messenger().AddReceiver(this);
    }
}

TFilter::~TFilter()
{
    if (FListening == TListening::Listening) {
        Messenger().RemoveReceiver(this);
        ActionHandler().RemoveReceiver(this);
    }
}

void TFilter::Assign(const TFilter& ASource)
{
    FDisplayFilter->Assign(*ASource.FDisplayFilter);
    FExclusionFilter->Assign(*ASource.FExclusionFilter);
}

bool TFilter::IsValid(const IAmFilterable& AItem, const TFifo& AValues)
{
    if (!FExclusionFilter->IsValid(AValues))
        return false;
    return !FDisplayFilter->FilterListEnabled() || FDisplayFilter->Items().IsValid(AItem);
}

void TFilter::OnMessage(const TMsgInfo& AMsg)
{
    if (AMsg.Msg == msgExclusionOptionsChanged)
        FExclusionFilter->LoadFromOptions();
}

void TFilter::OnStateChanged()
{
    TActionStates& states = ActionStates();
    if (states.ActionToExecute() != actUpdateFilter)
        return;
    states.UpdateFilter().MarkAsStarted();
    FFilterInfo->Rebuild();
    states.UpdateFilter().MarkAsExecuted();
    states.GenerateReport().MarkAsPlanned();
}
