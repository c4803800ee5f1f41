#include "engine/uRowTexts.h"

#include "engine/uProfile.h"

#include <algorithm>
#include <cassert>

const QString* TRowTexts::TFileRows::Text(size_t ARow, TFileProperty AKind) const
{
    for (const auto& [kind, texts] : Texts)
        if (kind == AKind)
            return ARow < texts.size() ? &texts[ARow] : nullptr;
    return nullptr;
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

void TRowTexts::KeepFileTexts(size_t AIndex, TFileProperty AKind, std::vector<QString> ATexts)
{
    assert(AIndex < FRows.size() && FRows[AIndex].Sorted);
    assert(ATexts.size() == FRows[AIndex].Rows.Files.size());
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
    FRows[AIndex].Sorted = false;
    return std::exchange(FRows[AIndex].Rows, {});
}
