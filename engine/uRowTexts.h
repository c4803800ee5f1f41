#pragma once

#include "engine/uFilter.h"
#include "fileprops/FileProperties.h"
#include "fileprops/uSourceInfo.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The formatted values of the report's rows, kept for one build. The width
// calculator formats every folder and file value of the columns it measures; while
// a build keeps them here, the navigators hand those same texts to the report
// engine instead of formatting every value a second time, and take each folder's
// files in the order the calculator already sorted them in. A value that was not
// kept is formatted as before.
//
// Threads: the user-interface thread, inside one build; the listing does not change
// meanwhile.

class TRowTexts {
public:
    /// The texts of one property for the rows of one folder, kept end to end in
    /// one string: a handful of allocations per folder instead of one per row,
    /// and each row's text is made anew when it is printed.
    class TTextColumn {
    public:
        /// Room for ARows texts of AChars characters in all.
        void Reserve(size_t ARows, size_t AChars)
        {
            FEnds.reserve(ARows);
            FJoined.reserve(qsizetype(AChars));
        }
        /// The characters of all texts.
        [[nodiscard]] size_t Chars() const { return size_t(FJoined.size()); }
        void Append(QStringView AText);
        [[nodiscard]] size_t Count() const { return FEnds.size(); }
        /// The text of a row (ARow < Count()).
        [[nodiscard]] QString Text(size_t ARow) const;

    private:
        QString FJoined;
        std::vector<uint32_t> FEnds;
    };

    /// The files of one folder in the report's order with the kept texts of their
    /// rows: one column per property, parallel to the files.
    struct TFileRows {
        std::vector<TFMInfo*> Files;
        std::vector<std::pair<TFileProperty, TTextColumn>> Texts;

        /// The kept text of a row for the property into AText: true; false when
        /// none was kept.
        [[nodiscard]] bool Text(size_t ARow, TFileProperty AKind, QString& AText) const;
    };

    /// Texts of the rows of these folders (the filtered listing the build shows);
    /// the list must outlive this object.
    explicit TRowTexts(const TFilterInfo::TItems& AFolders);

    [[nodiscard]] const TFilterInfo::TItems& Folders() const { return FFolders; }

    /// The files of folder AIndex in the report's order (the profile's sort), sorted
    /// on the first call and kept.
    const std::vector<TFMInfo*>& SortedFiles(size_t AIndex);
    /// Keeps the text of folder row AIndex for the property (the first one kept
    /// for a property stays).
    void KeepFolderText(size_t AIndex, TFileProperty AKind, QString AText);
    /// Keeps the texts of the file rows of folder AIndex for the property, in the
    /// order of SortedFiles (the first ones kept for a property stay).
    void KeepFileTexts(size_t AIndex, TFileProperty AKind, TTextColumn ATexts);

    /// The kept text of folder row AIndex for the property; null when none was kept.
    [[nodiscard]] const QString* FolderText(size_t AIndex, TFileProperty AKind) const;
    /// Hands over the sorted files of folder AIndex and their kept texts, which are
    /// then no longer held here; no files when they were never sorted (or were
    /// taken before).
    [[nodiscard]] TFileRows TakeFileRows(size_t AIndex);

private:
    struct TFolder {
        bool Sorted = false;
        TFileRows Rows;
        std::vector<std::pair<TFileProperty, QString>> Texts;
    };

    const TFilterInfo::TItems& FFolders;
    std::vector<TFolder> FRows;
};
