/*
 * Two navigators feed a report engine's user data source by setting its callbacks to lambdas that
 * call back into the navigator. The master walks a borrowed folder list by index. The detail
 * rebuilds its file list from the master's current folder each time its first-row callback runs,
 * so the engine must position the master before it starts the detail rows. Values come from texts
 * kept for the walked list where there are any; otherwise the report helper formats them again.
 * The destructors clear every callback, so the data source keeps no lambda that holds a destroyed
 * navigator.
 */
#include "engine/uReportNavigator.h"

#include "engine/uProfile.h"
#include "engine/uReportUtils.h"
#include "engine/uSources.h"

#include <cassert>

namespace {

const QString SummaryField = QStringLiteral("Summary");
const QString PathForIconField = QStringLiteral("PathForIcon");
const QString IsFileField = QStringLiteral("IsFile");
const QString FolderLevelField = QStringLiteral("FolderLevel");

// Clears each callback that either constructor sets, including onPrior, which the detail navigator
// already leaves empty.
void Unhook(rpt::UserDataSource& ADs)
{
    ADs.onFirst = nullptr;
    ADs.onNext = nullptr;
    ADs.onPrior = nullptr;
    ADs.onEof = nullptr;
    ADs.onGetValue = nullptr;
    ADs.onRecordCount = nullptr;
}

} // namespace

// ----- TMasterNavigator

TMasterNavigator::TMasterNavigator(rpt::UserDataSource& ADs, const TFilterInfo::TItems& AList) : FDs(ADs)
{
    FDs.onFirst = [this] { FIndex = 0; };
    FDs.onNext = [this] { ++FIndex; };
    FDs.onPrior = [this] { --FIndex; };
    // The end test compares against the list's size at each call, so an empty list ends the rows
    // at once.
    FDs.onEof = [this] { return FIndex >= int(FList->size()); };
    FDs.onGetValue = [this](const QString& AFieldName) { return DoGetValue(AFieldName); };
    FDs.onRecordCount = [this] { return int(FList->size()); };
    // The lambdas capture this, which is why copying is deleted.
    UpdateList(AList);
}

TMasterNavigator::~TMasterNavigator()
{
    Unhook(FDs);
}

void TMasterNavigator::UpdateList(const TFilterInfo::TItems& AList)
{
    // Only the address is kept, so the list must stay alive and in place while rows are walked.
    FList = &AList;
}

TRowTexts* TMasterNavigator::KeptTexts() const
{
    // The addresses are compared, so texts made over another list object are never used, even if
    // that list has the same content.
    return FTexts && FList == &FTexts->Folders() ? FTexts : nullptr;
}

const TFMInfo::TChildDict* TMasterNavigator::ChildDict() const
{
    // Covers both a negative index after stepping back past the first row and the end of the rows;
    // the detail navigator then gets null and shows no files.
    if (FIndex < 0 || FIndex >= int(FList->size()))
        return nullptr;
    return &(*FList)[size_t(FIndex)]->ChildDict();
}

QVariant TMasterNavigator::DoGetValue(const QString& AFieldName)
{
    // Here an out-of-range index gives the empty text, whereas the detail navigator asserts
    // instead.
    if (FIndex < 0 || FIndex >= int(FList->size()))
        return QString();
    const TFMInfo& folder = *(*FList)[size_t(FIndex)];
    const TFifo& fifo = folder.FifoInfo();
    if (AFieldName == SummaryField)
        return ReportHelper().GetFolderSummary(fifo);
    // The exact path: the icon lookup reads the folder through it.
    if (AFieldName == PathForIconField)
        return fifo.FullPath();
    if (AFieldName == IsFileField)
        return fifo.IsFile();
    if (AFieldName == FolderLevelField)
        return SourceTree().GetFolderLevel(fifo.FullPath());
    // Any name that is not one of the four fixed fields is read as a file property identifier.
    const TFileProperty kind = IdentToFileProperty(AFieldName);
    if (const TRowTexts* texts = KeptTexts())
        if (const QString* text = texts->FolderText(size_t(FIndex), kind))
            return *text;
    return ReportHelper().GetFolderRowText(folder, kind);
}

// ----- TDetailsNavigator

TDetailsNavigator::TDetailsNavigator(rpt::UserDataSource& ADs, const TMasterNavigator& AMaster)
    : FDs(ADs), FMaster(AMaster)
{
    FDs.onFirst = [this] { First(); };
    FDs.onNext = [this] { ++FIndex; };
    // The engine cannot step the file rows back.
    FDs.onPrior = nullptr;
    FDs.onEof = [this] { return FIndex >= int(FList.size()); };
    FDs.onGetValue = [this](const QString& AFieldName) { return DoGetValue(AFieldName); };
    FDs.onRecordCount = [this] { return int(FList.size()); };
}

TDetailsNavigator::~TDetailsNavigator()
{
    Unhook(FDs);
}

void TDetailsNavigator::First()
{
    // The index and both lists are reset first, so a null dictionary leaves zero rows: the end
    // test sees 0 >= 0.
    FIndex = 0;
    FList.clear();
    FRows = {};
    const TFMInfo::TChildDict* dict = FMaster.ChildDict();
    if (dict == nullptr)
        return;
    if (TRowTexts* texts = FMaster.KeptTexts()) {
        FRows = texts->TakeFileRows(size_t(FMaster.Index()));
        if (!FRows.Files.empty()) {
            // Only the files are moved out; their texts stay in FRows, where DoGetValue reads them
            // by the same index.
            FList = std::move(FRows.Files);
            return;
        }
    }
    // Filled in dictionary order and then put in the profile's sort order, so each first-row call
    // sorts again.
    FList.reserve(dict->size());
    for (const auto& [key, file] : *dict)
        FList.push_back(file.get());
    // The folder copies of the filtered listing hold only the files that passed.
    Profile().Sort().SortItems(FList);
}

QVariant TDetailsNavigator::DoGetValue(const QString& AFieldName)
{
    // The check exists only in debug builds; elsewhere an index out of range reads past the list.
    assert(FIndex >= 0 && FIndex < int(FList.size()) && "file values are asked between first and end");
    const TFMInfo& file = *FList[size_t(FIndex)];
    const TFifo& fifo = file.FifoInfo();
    if (AFieldName == PathForIconField)
        return fifo.FullPath();
    if (AFieldName == IsFileField)
        return fifo.IsFile();
    if (AFieldName == FolderLevelField)
        return SourceTree().GetFolderLevel(fifo.Path()) + 1;
    const TFileProperty kind = IdentToFileProperty(AFieldName);
    QString text;
    // Text fills the string and returns true only when a kept text exists for this row and
    // property.
    if (FRows.Text(size_t(FIndex), kind, text))
        return text;
    return ReportHelper().GetItemText(file, kind);
}
