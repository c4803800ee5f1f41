#pragma once

#include "engine/uFilter.h"
#include "engine/uMessages.h"
#include "fileprops/FileProperties.h"

#include <map>

class TRowTexts;
struct TReportOutput;

// The automatic column widths: for every column with an automatic width (every
// column of CSV output) the width its widest printed text needs, in report pixels,
// measured in the fonts and text boxes the report prints with.

/// The width rounded up to whole millimetres: the smallest n × 3.77953 (n from 0
/// up) that is not below it. 3.77953 stays one millimetre, 3.78 becomes two.
[[nodiscard]] double RoundUpToMillimetres(double APixels);

/// Computes and holds the automatic column widths of the global profile.
///
/// The widths cover the column caption in the column header, the column's value
/// in every folder row and every file row of the filtered listing, each only while
/// its page element is printed; the first automatic column (not for CSV) also
/// gets the room of the deepest indentation and of the row icons. Every text is
/// measured as the text box the report prints it in (inner gaps and frame lines
/// included) and rounded up to whole millimetres.
///
/// Threads: the user-interface thread; the listing is not scanned meanwhile.
class TWidthCalculator : public IReceiveMessages {
public:
    enum class TListening { Silent, Listening };

    /// A listening calculator registers with the message hub.
    explicit TWidthCalculator(TListening AListening = TListening::Silent);
    ~TWidthCalculator() override;
    TWidthCalculator(const TWidthCalculator&) = delete;
    TWidthCalculator& operator=(const TWidthCalculator&) = delete;

    /// 2030: recomputes over the global profile's filtered listing for the output
    /// the user has chosen, then tells every receiver 2031. Other numbers are ignored.
    void OnMessage(const TMsgInfo& AMsg) override;

    /// Recomputes every width for the global profile's columns over the folder
    /// items (each holding the files its rows show), with the deepest folder level
    /// of the listing, as the report for the output prints them. Sends nothing.
    void Calculate(const TFilterInfo::TItems& AFolders, int AMaxFolderLevel, const TReportOutput& AOutput);

    /// The width of the automatic column showing the property, report pixels; 0
    /// when the last calculation stored none. A property shown in two automatic
    /// columns has one width that fits both.
    [[nodiscard]] double GetWidth(TFileProperty AKind) const;

    /// While set (not null), every calculation keeps the folder and file texts it
    /// formats in ATexts, for the report being built over the same folders; the
    /// files of each folder are then walked in the report's order. Not owned.
    void KeepTextsIn(TRowTexts* ATexts) { FKeepTexts = ATexts; }

    /// The deepest folder level of the last calculation.
    [[nodiscard]] int MaxFolderLevel() const { return FMaxFolderLevel; }

private:
    std::map<TFileProperty, double> FColWidthInfoDict;
    TFileProperty FFolderKindProp = sokName;
    int FMaxFolderLevel = 0;
    bool FListening;
    TRowTexts* FKeepTexts = nullptr;
};

/// The process-wide calculator (see ProcessObjects).
[[nodiscard]] TWidthCalculator& WidthCalculator();
/// Creates the calculator and points the columns' automatic-width hook at it.
void InitWidthCalculator();
/// Restores the columns' default automatic width and frees the calculator.
void FinalizeWidthCalculator();
