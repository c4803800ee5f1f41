/*
 * Implements the listing filter in three stages. TExclusionFilter matches upper-cased plain
 * substrings from the option lists against an item's path, name and extension. TDisplayFilter
 * holds the user's conditions and level limit. TFilterInfo::Rebuild walks the source folders:
 * exclusions first, then the level limit, then each file through TFilter::IsValid and the
 * row-content check, producing owned copies and counts of what was dropped. TFilter owns all
 * three; when listening, it reloads the exclusion lists on the options message and, on the
 * UpdateFilter action, rebuilds and then plans GenerateReport.
 */
#include "engine/uFilter.h"

#include "engine/uProfile.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "rtl/StringsUtils.h"

#include <optional>

// ----- TDisplayFilter

void TDisplayFilter::Assign(const TDisplayFilter& ASource)
{
    // On self-assignment nothing is copied, so the item list is never assigned to itself, but the
    // conditions are still switched off as on the normal path.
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
    // Built once and shared by every display filter; Items is not in the table.
    static const TPropertyTable table{
        Published<T>(QStringLiteral("LimitLevel"), &T::LimitLevel, &T::SetLimitLevel, BoolCodec()),
        Published<T>(QStringLiteral("Level"), &T::Level, &T::SetLevel, IntCodec()),
        Published<T>(QStringLiteral("FilterListEnabled"), &T::FilterListEnabled, &T::SetFilterListEnabled,
                     BoolCodec()),
    };
    return table;
}

// ----- TExclusionFilter

namespace {

bool IsAscii(QStringView AText)
{
    // Any UTF-16 unit at or above 0x80, including surrogate halves, makes the text non-ASCII.
    for (const QChar c : AText) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Whether the upper-cased ASCII entry occurs in the ASCII text taken upper-cased.
bool ContainsAsciiUpper(QStringView AText, QStringView AEntry)
{
    // When the entry is longer than the text, last is negative and the loop never runs. Example:
    // text "ABC" and entry "BC" give last = 1; starts 0 and 1 are tried, and start 1 matches.
    const qsizetype last = AText.size() - AEntry.size();
    // Only a to z are shifted; the entry is already upper-case, so only the text needs mapping.
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    for (qsizetype start = 0; start <= last; ++start) {
        qsizetype i = 0;
        while (i < AEntry.size() && upper(AText[start + i].unicode()) == AEntry[i].unicode())
            ++i;
        if (i == AEntry.size())
            return true;
    }
    return false;
}

} // namespace

void TExclusionFilter::TEntries::Set(const QStringList& AValue)
{
    // Entries keeps the list as given, empty lines included, for the getters; Upper leaves out the
    // empty entries, so the positions in the two lists can differ.
    Entries = AValue;
    Upper.clear();
    for (const QString& entry : AValue) {
        if (!entry.isEmpty())
            Upper.append(entry.toUpper());
    }
    // Sized to Upper so that bit i describes Upper[i].
    AsciiEntries.fill(false, Upper.size());
    for (qsizetype i = 0; i < Upper.size(); ++i)
        AsciiEntries.setBit(i, IsAscii(Upper[i]));
}

bool TExclusionFilter::TEntries::FoundIn(QStringView AText) const
{
    // A switched-off list is empty and never matches.
    if (Upper.isEmpty())
        return false;
    // Most names are ASCII: compared in place. An upper-cased ASCII text holds no
    // other character, so an entry with one never occurs in it.
    if (IsAscii(AText)) {
        for (const QString& entry : Upper) {
            // The entry's position is taken from its address in the contiguous list storage.
            if (AsciiEntries.testBit(&entry - Upper.data()) && ContainsAsciiUpper(AText, entry))
                return true;
        }
        return false;
    }
    // Non-ASCII text is upper-cased in full Unicode and tested against every entry, ASCII or not.
    const QString text = AText.toString().toUpper();
    for (const QString& entry : Upper) {
        if (text.contains(entry))
            return true;
    }
    return false;
}

void TExclusionFilter::LoadFromOptions()
{
    const TOptions& options = Options();
    // A list the options switch off yields no lines, so Set empties it.
    const auto entries = [&options](TActiveExcl AKind, const QString& AText) {
        if (!options.ActiveExcls().Contains(AKind))
            return QStringList();
        // One entry per line, whatever the line ends; an empty line matches nothing.
        QString text = DecodeBase64(AText);
        // CRLF is replaced first so it becomes one break, not two.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        QStringList lines = text.split(u'\n');
        // A text ending in a line break would otherwise end with an empty element; any other empty
        // lines stay in Entries and are dropped from Upper by Set.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    };
    FPaths.Set(entries(aexPaths, options.ExclPaths()));
    FNames.Set(entries(aexNames, options.ExclNames()));
    FExtensions.Set(entries(aexExts, options.ExclExts()));
    // The cached path answer was made with the old entries.
    FHasLastPath = false;
}

bool TExclusionFilter::PathExcluded(const QString& APath)
{
    // The files of a folder share their parent path string.
    if (!FHasLastPath || (APath.constData() != FLastPath.constData() && APath != FLastPath)) {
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
        // With no extension entries, no extension is extracted or compared.
        if (FExtensions.Upper.isEmpty())
            return false;
        if (AValues.IsFolder())
            return FExtensions.FoundIn(AValues.Extension());
        // A file's extension: from the last "." of its name to its end.
        const QString& name = AValues.Name();
        const qsizetype dot = name.lastIndexOf(u'.');
        // Example: "Notes.Backup.TXT" tests ".TXT"; a name without a dot is never excluded by
        // extension.
        return dot >= 0 && FExtensions.FoundIn(QStringView(name).mid(dot));
    };
    if (!excluded())
        return true;
    // Example: an excluded folder with 12 files adds 13; its files are not tested one by one.
    FFilteredOutCount += AValues.IsFolder() ? AValues.FileCount() + 1 : 1;
    return false;
}

// ----- TFilterInfo

void TFilterInfo::TFilterContentInfo::AddFolder(const TFMInfo& AFolder)
{
    // Counts the folder through the base overload, then each direct child with its size.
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
    // Counts, listing and the exclusion count are cleared first, so they describe only this
    // rebuild.
    FContentInfo.Reset();
    FList.clear();
    TExclusionFilter& exclusions = FFilter.ExclusionFilter();
    exclusions.Reset();

    std::vector<TFMInfo*> folders;
    ATree.FillList(folders);

    const TPeInfoDict& elements = AProfile.PeInfoDict();
    const auto& folderRows = elements.PeInfoFolderInfo();
    const auto& fileRows = elements.PeInfoFileInfo();
    // Empty rows are kept only when the element is checked and shows empty lines.
    const bool emptyFolderRows = folderRows.Checked() && folderRows.ShowEmptyLines();
    const bool emptyFileRows = fileRows.Checked() && fileRows.ShowEmptyLines();
    std::vector<TFileProperty> columns;
    // While empty file rows are shown, every passing file is kept without a content check, so the
    // column list is not needed.
    if (!emptyFileRows) {
        const TColumnInfoList& list = AProfile.Columns();
        for (int i = 0; i < list.Count(); ++i)
            columns.push_back(list[i].Kind());
    }
    const TDisplayFilter& display = FFilter.DisplayFilter();
    // No value means no level limit; IsValidLevel receives either form.
    const std::optional<int> levelLimit =
        display.LimitLevel() ? std::optional<int>(display.Level()) : std::nullopt;

    FList.reserve(folders.size());
    for (const TFMInfo* folder : folders) {
        // The exclusions have already counted this folder and its files; none of its files is
        // visited.
        if (!exclusions.IsValid(folder->FifoInfo()))
            continue;
        if (!ATree.IsValidLevel(*folder, levelLimit)) {
            FContentInfo.AddFolder(*folder);
            continue;
        }
        // The copy starts empty, and only the files that pass are added to it.
        std::unique_ptr<TFMInfo> copy = folder->GetCopy();
        copy->ReserveChilds(folder->ChildDict().size());
        for (const auto& [key, file] : folder->ChildDict()) {
            if (!FFilter.IsValid(*file, file->FifoInfo())) {
                FContentInfo.AddFile(file->FifoInfo().Size());
                continue;
            }
            // A file that passed but shows nothing is dropped without being counted.
            if (emptyFileRows || RowHasContent(*file, columns))
                copy->AddChild(file->GetCopy());
        }
        if (emptyFolderRows || copy->HasChilds())
            FList.push_back(std::move(copy));
    }
    // A silent filter rebuilds without notifying anyone.
    if (FFilter.Listening() == TFilter::TListening::Listening)
        Messenger().InformReceivers(msgFilterCountsChanged);
}

// ----- TFilter

TFilter::TFilter(TListening AListening)
    : FDisplayFilter(std::make_unique<TDisplayFilter>()),
      FExclusionFilter(std::make_unique<TExclusionFilter>()),
      FFilterInfo(std::make_unique<TFilterInfo>(*this)), FListening(AListening)
{
    // Only a listening filter registers, and the destructor mirrors this test.
    if (FListening == TListening::Listening) {
        ActionHandler().AddReceiver(this);
        Messenger().AddReceiver(this);
    }
}

TFilter::~TFilter()
{
    if (FListening == TListening::Listening) {
        // Unregisters in the reverse order of registration.
        Messenger().RemoveReceiver(this);
        ActionHandler().RemoveReceiver(this);
    }
}

void TFilter::Assign(const TFilter& ASource)
{
    // The exclusion lists belong to the options, not to a profile: a profile
    // loaded from a file never heard of them and must not empty them.
    FDisplayFilter->Assign(*ASource.FDisplayFilter);
}

bool TFilter::IsValid(const IAmFilterable& AItem, const TFifo& AValues)
{
    // The exclusions decide first; a rejected item is counted there, and the conditions are not
    // evaluated.
    if (!FExclusionFilter->IsValid(AValues))
        return false;
    // With the conditions off, only the exclusions decide.
    return !FDisplayFilter->FilterListEnabled() || FDisplayFilter->Items().IsValid(AItem);
}

void TFilter::OnMessage(const TMsgInfo& AMsg)
{
    // Every other message is ignored.
    if (AMsg.Msg == msgExclusionOptionsChanged)
        FExclusionFilter->LoadFromOptions();
}

void TFilter::OnStateChanged()
{
    TActionStates& states = ActionStates();
    // Every dispatch reaches this receiver; only the filter action is handled.
    if (states.ActionToExecute() != actUpdateFilter)
        return;
    states.UpdateFilter().MarkAsStarted();
    FFilterInfo->Rebuild();
    states.UpdateFilter().MarkAsExecuted();
    // The report is planned only after the rebuild is marked executed, so it reads the new
    // listing.
    states.GenerateReport().MarkAsPlanned();
}
