#pragma once

#include "engine/ExportTypes.h"
#include "engine/uDisplay.h"
#include "engine/uMessages.h"
#include "engine/uTypes.h"
#include "fileprops/FileProperties.h"
#include "rtl/GraphicColors.h"
#include "rtl/TypedSet.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <iterator>
#include <optional>

class QComboBox;
class TDisplay;
class TImageList;
class TKIVCheckBoxStyler;
class TKIVImgCheckBox;
class TKIVLabel;
class TKIVPanel;

/// Which of the editor's two sets of displays is in force.
using TDisplayTypes = TSet<TDisplayType>;

/// The display editor's minimum width in design pixels; its hosts give it at least that.
inline constexpr int DisplayEditorMinWidth = 300;

/// The display editor, embedded in the page-elements page or the columns page: the
/// font, font colour, frame lines, frame colour and background colour of the chosen
/// page elements and columns of the global profile, edited together. Every change is
/// written into the profile at once and a new report is requested.
///
/// The edited displays (the selection): the chosen page elements' displays in the
/// order of TPageElement, then the displays of the columns of the chosen kinds in the
/// order of TFileProperty; a kind the profile has no column for is skipped.
///
/// Threads: the user-interface thread.
class TFormDisplay : public QWidget, public IReceiveMessages {
    Q_OBJECT

public:
    /// Builds the editor, takes its host (when one is registered for "FormDisplay")
    /// as parent and registers with the message hub. The selection is empty.
    explicit TFormDisplay(QWidget* parent = nullptr);
    ~TFormDisplay() override;

    /// Edits these page elements; with the file rows among them every column of the
    /// profile is edited as well.
    void LoadSettings(const TPageElements& APageElements);
    /// Edits the columns of these kinds.
    void LoadSettings(const TFileProperties& AFileProperties);

    /// 2033: the editor is visible exactly when the profile's output type offers
    /// styles (ecStyles); 2040: the shown link texts follow the language. Other
    /// numbers are ignored.
    void OnMessage(const TMsgInfo& AMsg) override;

    [[nodiscard]] TDisplayTypes DisplayTypes() const { return FDisplayTypes; }
    [[nodiscard]] const TFileProperties& FileProperties() const { return FFileProperties; }
    [[nodiscard]] const TPageElements& PageElements() const { return FPageElements; }

    /// The sizes the font-size box offers.
    static constexpr int FontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    static_assert(FontSizes[0] == FontSizeMin && std::end(FontSizes)[-1] == FontSizeMax,
                  "a loaded profile is held to the sizes offered here");

    TKIVPanel* pnlFont = nullptr;
    TKIVLabel* lblFont = nullptr;
    QComboBox* cbFontNames = nullptr;
    QComboBox* cbFontSizes = nullptr;
    TKIVImgCheckBox* chkBold = nullptr;
    TKIVImgCheckBox* chkItalic = nullptr;
    TKIVImgCheckBox* chkUnderline = nullptr;
    TKIVPanel* pnlFontColor = nullptr;
    TKIVLabel* lblFontColor = nullptr;
    TKIVPanel* pnlBorder = nullptr;
    TKIVLabel* lblBorder = nullptr;
    TKIVImgCheckBox* chkBottomLine = nullptr;
    TKIVImgCheckBox* chkTopLine = nullptr;
    TKIVImgCheckBox* chkLeftLine = nullptr;
    TKIVImgCheckBox* chkRightLine = nullptr;
    TKIVPanel* pnlFrameColor = nullptr;
    TKIVLabel* lblFrameColor = nullptr;
    TKIVPanel* pnlBg = nullptr;
    TKIVLabel* lblBg = nullptr;
    TKIVPanel* pnlBgColor = nullptr;
    TKIVLabel* lblBgColor = nullptr;
    TKIVLabel* lblInfo = nullptr;
    TImageList* imlSymbols = nullptr;
    TKIVCheckBoxStyler* stCheckBoxes = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildComponents();
    void RefreshControls();
    void CoverWithInfo();
    /// The displays being edited, in the order described above.
    [[nodiscard]] QList<TDisplay*> Selection() const;
    void ApplyToSelection(const std::function<void(TDisplay&)>& AChange);
    void NotifyFormatChanged();
    void RequestReportUnlessLoading();
    void SetLinkCaptions();

    void cbFontNamesActivated(int AIndex);
    void cbFontSizesActivated(int AIndex);
    void FontNameTyped();
    void FontSizeTyped();
    void StyleClick(TKIVImgCheckBox* ABox);
    void LineClick(TKIVImgCheckBox* ABox);
    void ChooseFontColor();
    void ChooseFrameColor();
    void ChooseBgColor();
    /// Opens the colour dialog preset with the swatch's colour; on OK the swatch
    /// takes the chosen colour, which is returned. Nothing on cancel.
    [[nodiscard]] std::optional<TColor> ChooseSwatchColor(TKIVPanel* ASwatch);

    TFileProperties FFileProperties;
    TDisplayTypes FDisplayTypes;
    TPageElements FPageElements;
    bool FLoading = false;
    bool FLinksSet = false;
};
