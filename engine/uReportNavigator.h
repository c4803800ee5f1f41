#pragma once

#include "engine/uFilter.h"
#include "engine/uRowTexts.h"
#include "fileprops/uSourceInfo.h"
#include "platform/report/ReportDefinition.h"

#include <QString>
#include <QVariant>

#include <vector>

// The rows of the report: the folder rows walk the filtered listing, the file
// rows the files of the folder the folder rows stand on, in the profile's sort
// order. Both answer the report engine through the callbacks of a user data source.
//
// Field names: "FolderLevel" (integer), "PathForIcon" (the item's exact path, for
// the icon lookup), "IsFile" (Boolean), "Summary" (folder rows only: the folder
// summary line), and the identifier of a file property ("sokName", ...) for the
// formatted value of a column.
//
// Threads: the user-interface thread, while the report engine prepares a report.

/// Serves the folder rows: one row per folder of the filtered listing.
class TMasterNavigator {
public:
    /// Hooks the data source's first, next, prior, end-of-data, value and row-count
    /// callbacks to this navigator and takes the folder list. The data source and
    /// the list are not owned and must outlive the navigator's use.
    TMasterNavigator(rpt::UserDataSource& ADs, const TFilterInfo::TItems& AList);
    /// Unhooks the data source.
    virtual ~TMasterNavigator();
    TMasterNavigator(const TMasterNavigator&) = delete;
    TMasterNavigator& operator=(const TMasterNavigator&) = delete;

    /// Takes the folder list to walk (the filter's listing, before every build).
    void UpdateList(const TFilterInfo::TItems& AList);

    /// The files of the current folder, or null when the rows have ended.
    [[nodiscard]] const TFMInfo::TChildDict* ChildDict() const;

    /// The texts formatted for this build, handed out instead of formatting the
    /// values again; used only while they were made over the list walked. Not
    /// owned; null for none.
    void UseTexts(TRowTexts* ATexts) { FTexts = ATexts; }
    /// The texts in use for the list walked, or null.
    [[nodiscard]] TRowTexts* KeptTexts() const;
    /// The index of the current folder in the list.
    [[nodiscard]] int Index() const { return FIndex; }

protected:
    /// The current folder's value of a field; the empty text after the last folder.
    virtual QVariant DoGetValue(const QString& AFieldName);

private:
    rpt::UserDataSource& FDs;
    int FIndex = 0;
    const TFilterInfo::TItems* FList = nullptr;
    TRowTexts* FTexts = nullptr;
};

/// Serves the file rows: the files of the master's current folder, sorted anew
/// each time the rows start (or taken in their order from the master's kept texts).
class TDetailsNavigator {
public:
    /// Hooks the data source's first, next, end-of-data, value and row-count
    /// callbacks; file rows cannot step back. Nothing is owned.
    TDetailsNavigator(rpt::UserDataSource& ADs, const TMasterNavigator& AMaster);
    /// Unhooks the data source.
    virtual ~TDetailsNavigator();
    TDetailsNavigator(const TDetailsNavigator&) = delete;
    TDetailsNavigator& operator=(const TDetailsNavigator&) = delete;

protected:
    /// The current file's value of a field. Asked only between the first row and
    /// the end of the rows.
    virtual QVariant DoGetValue(const QString& AFieldName);

private:
    // Refills the list from the master's folder and sorts it.
    void First();

    rpt::UserDataSource& FDs;
    int FIndex = 0;
    std::vector<TFMInfo*> FList;
    // The kept texts of the current folder's files (their files moved to FList).
    TRowTexts::TFileRows FRows;
    const TMasterNavigator& FMaster;
};
