/*
 * Keeps, for each folder of a filtered listing, that folder's files sorted once by the profile's
 * sort, the formatted text of its folder row and the formatted texts of its file rows, one column
 * per property. A text column stores its row texts end to end in one string, with one end offset
 * per row. SortedFiles must run for a folder before KeepFileTexts, because the kept texts are
 * parallel to the sorted files. TakeFileRows moves them out and clears the sorted flag, so a later
 * SortedFiles sorts again.
 */
#include "engine/uRowTexts.h"

#include "engine/uProfile.h"

#include <algorithm>
#include <cassert>

void TRowTexts::TTextColumn::Append(QStringView AText)
{
    FJoined.append(AText);
    assert(FJoined.size() <= qsizetype(UINT32_MAX));
    // Stores the end offset of this row; e.g. appending "ab" then "cde" gives ends 2 and 5.
    FEnds.push_back(uint32_t(FJoined.size()));
}

QString TRowTexts::TTextColumn::Text(size_t ARow) const
{
    assert(ARow < FEnds.size());
    // With ends 2 and 5, row 1 starts at 2 and takes 5 - 2 = 3 characters; row 0 starts at 0.
    const uint32_t start = ARow == 0 ? 0 : FEnds[ARow - 1];
    return QStringView(FJoined).sliced(start, FEnds[ARow] - start).toString();
}

bool TRowTexts::TFileRows::Text(size_t ARow, TFileProperty AKind, QString& AText) const
{
    for (const auto& [kind, texts] : Texts)
        if (kind == AKind) {
            // A kept column with fewer texts than the row asked for counts as nothing kept.
            if (ARow >= texts.Count())
                return false;
            AText = texts.Text(ARow);
            return true;
        }
    return false;
}

TRowTexts::TRowTexts(const TFilterInfo::TItems& AFolders) : FFolders(AFolders), FRows(AFolders.size()) {}

const std::vector<TFMInfo*>& TRowTexts::SortedFiles(size_t AIndex)
{
    assert(AIndex < FRows.size());
    TFolder& folder = FRows[AIndex];
    if (!folder.Sorted) {
        folder.Sorted = true;
        const TFMInfo::TChildDict& dict = FFolders[AIndex]->ChildDict();
        folder.Rows.Files.reserve(dict.size());
        for (const auto& [key, file] : dict)
            folder.Rows.Files.push_back(file.get());
        // The file rows' order; the folder copies of the filtered listing hold
        // only the files that passed.
        Profile().Sort().SortItems(folder.Rows.Files);
    }
    return folder.Rows.Files;
}

void TRowTexts::KeepFolderText(size_t AIndex, TFileProperty AKind, QString AText)
{
    assert(AIndex < FRows.size());
    // A property shown in two columns has the same texts in both.
    if (FolderText(AIndex, AKind) == nullptr)
        FRows[AIndex].Texts.emplace_back(AKind, std::move(AText));
}

void TRowTexts::KeepFileTexts(size_t AIndex, TFileProperty AKind, TTextColumn ATexts)
{
    assert(AIndex < FRows.size() && FRows[AIndex].Sorted);
    assert(ATexts.Count() == FRows[AIndex].Rows.Files.size());
    TFileRows& rows = FRows[AIndex].Rows;
    const bool kept = std::any_of(rows.Texts.begin(), rows.Texts.end(),
                                  [AKind](const auto& AColumn) { return AColumn.first == AKind; });
    if (!kept)
        rows.Texts.emplace_back(AKind, std::move(ATexts));
}

const QString* TRowTexts::FolderText(size_t AIndex, TFileProperty AKind) const
{
    if (AIndex >= FRows.size())
        return nullptr;
    for (const auto& [kind, text] : FRows[AIndex].Texts)
        if (kind == AKind)
            return &text;
    return nullptr;
}

TRowTexts::TFileRows TRowTexts::TakeFileRows(size_t AIndex)
{
    if (AIndex >= FRows.size() || !FRows[AIndex].Sorted)
        return {};
    // Clearing the flag makes the next SortedFiles refill the emptied file list.
    FRows[AIndex].Sorted = false;
    return std::exchange(FRows[AIndex].Rows, {});
}
