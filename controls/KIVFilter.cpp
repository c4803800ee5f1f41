/*
 * Builds the filter-condition editor. TFilterListView keeps an ordered vector of TFilterListItem
 * rows on a content widget inside a scroll area. Each row turns a TFilterItem into a property
 * link, a comparison link and one matching value editor, and turns them back into a TFilterItem.
 * SetFilterItem fills the comparison list for the property, lets UpdateValueEditor pick the editor
 * and writes the value while FIsLoading holds back OnChange; FilterItem reads whichever editor is
 * visible. The plus and minus buttons reach the list through callbacks that queue the insertion or
 * deletion, and every change to the vector ends in UpdatePositions, which restacks the rows,
 * renames them and rebuilds the tab chain.
 */
#include "controls/KIVFilter.h"

#include "controls/KIVLabel.h"
#include "controls/KIVSpinEdit.h"
#include "controls/KivEdit.h"
#include "controls/KivLvButton.h"
#include "fileprops/FileProperties.h"
#include "fileprops/MetaDate.h"
#include "fileprops/MetaSize.h"
#include "platform/widgets/SystemMetrics.h"
#include "rtl/AppDpi.h"
#include "rtl/DateTime.h"
#include "rtl/FormatSettings.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimeEdit>

#include <algorithm>

namespace {

// The gap between two rows; not scaled.
constexpr int RowGap = 10;
// The room an editor keeps around itself in the value area.
constexpr int EditorMargin = 3;

/// A date pattern of the format settings ("dd.mm.yyyy") as a Qt display format.
QString QtDateFormat(const QString& pattern)
{
    // Only the month letter changes, because Qt reads a lowercase m as minutes: "dd.mm.yyyy"
    // becomes "dd.MM.yyyy", and d and y pass through unchanged.
    QString result;
    for (const QChar c : pattern)
        result += (c == QLatin1Char('m') || c == QLatin1Char('M')) ? QLatin1Char('M') : c;
    return result;
}

/// A time pattern of the format settings ("hh:nn:ss") as a Qt display format.
QString QtTimeFormat(const QString& pattern)
{
    // Both AM/PM spellings become Qt's AP marker first, so that the hour letter below can be
    // chosen by whether the clock has 12 hours.
    QString result = pattern;
    result.replace(QStringLiteral("am/pm"), QStringLiteral("AP"), Qt::CaseInsensitive);
    result.replace(QStringLiteral("ampm"), QStringLiteral("AP"), Qt::CaseInsensitive);
    // With AP present, Qt's lowercase h gives 1 to 12; otherwise H keeps 24 hours. "hh:nn:ss"
    // becomes "HH:mm:ss", and "h:nn am/pm" becomes "h:mm AP".
    const bool twelveHours = result.contains(QStringLiteral("AP"));
    QString out;
    for (const QChar c : result) {
        if (c == QLatin1Char('h') || c == QLatin1Char('H'))
            out += twelveHours ? QLatin1Char('h') : QLatin1Char('H');
        else if (c == QLatin1Char('n') || c == QLatin1Char('N'))
            out += QLatin1Char('m');
        else
            out += c;
    }
    return out;
}

// Gives a strip a single square bottom line, which separates it from the strip or value area below
// it.
void SetStripBorder(TGradientPanel& strip, TColor color)
{
    strip.Border().SetEnabled(true);
    strip.Border().SetRounded(false);
    strip.Border().SetColor(color);
    strip.Border().SetEnabledLines(TEnabledLines{elBottom});
}

} // namespace

// --- TItemSettings ---------------------------------------------------------------

TItemSettings::TItemSettings() = default;

// Copies the gradient sets through Assign, so the two settings objects share no gradient data
// afterwards.
void TItemSettings::Assign(const TItemSettings& source)
{
    FInnerBorder = source.FInnerBorder;
    FOuterBorder = source.FOuterBorder;
    FBgColor1 = source.FBgColor1;
    FBgColor2 = source.FBgColor2;
    FBgColor3 = source.FBgColor3;
    FDefaultTextId = source.FDefaultTextId;
    FBtnGradients.Assign(source.FBtnGradients);
    FDBtnGradients.Assign(source.FDBtnGradients);
}

// --- TFilterListItem -------------------------------------------------------------

TFilterListItem::TFilterListItem(TFilterListView* list) : TGradientPanel(list->Content()), FParent(list)
{
    // The row starts 10 pixels narrower than the viewport; ReLayout later fits it to the list
    // width minus the scroll bar.
    const TItemSettings& settings = list->ItemSettings();
    setGeometry(0, 0, list->viewport()->width() - 10, ScaleValue(89));
    SetBgColor(settings.BgColor3());
    Border().SetEnabled(true);
    Border().SetColor(settings.OuterBorder());
    Border().SetRounded(true);

    // The criteria strip: the property link and the plus and minus buttons.
    FPnlCriteria = new TGradientPanel(this);
    SetStripBorder(*FPnlCriteria, settings.InnerBorder());
    FPnlCriteria->SetBgColor(settings.BgColor1());
    FPnlCriteria->resize(width(), ScaleValue(25));
    FLblCriteria = new TBasicLabel(FPnlCriteria);
    FLblCriteria->SetTrim(true);
    FLblCriteria->SetAutoSize(false);
    // A click on the property link only reacts after the label has changed its selection;
    // CriteriaClick then reads the new id through Property.
    FLblCriteria->OnClick = [this](QObject*, int) { CriteriaClick(); };
    FBtnAdd = new TLvButton(FPnlCriteria, lbkPlus);
    FBtnDel = new TLvButton(FPnlCriteria, lbkMinus);
    // Both buttons start one pixel in from the strip's edges and 4 pixels shorter than it;
    // LayOutStrips later makes them square and moves them to the right end.
    for (TLvButton* button : {FBtnAdd, FBtnDel}) {
        button->setGeometry(1, 1, button->width(), FPnlCriteria->height() - 4);
        button->setMinimumWidth(0);
        button->SetTabStop(false);
        button->SetGradients(settings.BtnGradients());
    }
    // The row only forwards the click, with the button as the sender. The list uses the sender to
    // find which row to act on.
    FBtnAdd->OnClick = [this](QObject* sender) {
        if (OnBtnAddClick)
            OnBtnAddClick(sender);
    };
    FBtnDel->OnClick = [this](QObject* sender) {
        if (OnBtnDelClick)
            OnBtnDelClick(sender);
    };

    // The comparison strip.
    FPnlCompare = new TGradientPanel(this);
    SetStripBorder(*FPnlCompare, settings.InnerBorder());
    FPnlCompare->SetBgColor(settings.BgColor2());
    FPnlCompare->resize(width(), ScaleValue(25));
    FLblCompare = new TBasicLabel(FPnlCompare);
    FLblCompare->SetTrim(true);
    FLblCompare->SetAutoSize(false);
    FLblCompare->OnClick = [this](QObject*, int) { CompareClick(); };
    FLblCompare->CustomLinkColors().SetEnabled(true);
    FLblCompare->CustomLinkColors().SetInactive(0x2F6B2E);
    FLblCompare->CustomLinkColors().SetActive(0x26932C);
    // The comparison link stays hidden until a property that is not a condition property is chosen
    // (see CriteriaClick and SetFilterItem).
    FLblCompare->hide();

    // The value area with its editors, all hidden until a comparison needs one.
    FPnlValue = new TGradientPanel(this);
    FPnlValue->Border().SetEnabled(false);
    FPnlValue->SetBgColor(settings.BgColor3());

    FEdit = new TKIVEdit(FPnlValue);
    // Every value editor reports through DoChange, so edits made while a condition is loading stay
    // silent.
    FEdit->OnChange = [this](QObject*) { DoChange(); };

    FSpinEdit = new TKIVSpinEdit(FPnlValue);
    FSpinEdit->resize(ScaleValue(110), FSpinEdit->height());
    FSpinEdit->OnChange = [this](QObject*) { DoChange(); };

    FLblUnit = new TKIVLabel(FPnlValue);
    FLblUnit->SetCaption(QString());
    FLblUnit->SetAutoSize(false);
    FLblUnit->SetFontColor(0x715840);
    QFont unitFont = FLblUnit->Font();
    unitFont.setItalic(true);
    FLblUnit->SetFont(unitFont);

    FDButton = new TKIVDropDownButton(FPnlValue);
    FDButton->resize(ScaleValue(64), FDButton->height());
    FDButton->GradientInactive().Assign(settings.DBtnGradients().Inactive());
    FDButton->GradientActive().Assign(settings.DBtnGradients().Active());
    FDButton->GradientDown().Assign(settings.DBtnGradients().Down());
    FDButton->OnClick = [this](QObject*, int) { DoChange(); };
    // The size-unit button gets its unit list once here. SetFilterItem only selects an entry in
    // it.
    FillSizeUnits();

    const TFormatSettings& formats = FormatSettings();
    FDatePicker = new QDateEdit(FPnlValue);
    FDatePicker->setCalendarPopup(false);
    // The default minimum (14 September 1752) would turn the no-date value into a
    // real date when the condition is built back.
    FDatePicker->setMinimumDate(QDate(100, 1, 1));
    FDatePicker->setDisplayFormat(QtDateFormat(formats.ShortDateFormat));
    // Never narrower than its text (the platform's arrows take room of their own).
    FDatePicker->resize(std::max(ScaleValue(110), FDatePicker->sizeHint().width()), FDatePicker->height());
    connect(FDatePicker, &QDateEdit::dateChanged, this, [this] { DoChange(); });

    FTimePicker = new QTimeEdit(FPnlValue);
    FTimePicker->setCalendarPopup(false);
    FTimePicker->setDisplayFormat(QtTimeFormat(formats.LongTimeFormat));
    FTimePicker->resize(std::max(ScaleValue(90), FTimePicker->sizeHint().width()), FTimePicker->height());
    connect(FTimePicker, &QTimeEdit::timeChanged, this, [this] { DoChange(); });

    // The editors all start hidden. UpdateValueEditor shows the ones the current comparison needs.
    for (QWidget* part :
         std::initializer_list<QWidget*>{FEdit, FSpinEdit, FLblUnit, FDButton, FDatePicker, FTimePicker})
        part->hide();
    // Names the parts for index 0 until UpdatePositions gives the row its real position.
    SetIndexNames(0);
    LayOutStrips();
}

TFilterListItem::~TFilterListItem() = default;

// This reads the button's own hidden flag, so the result does not depend on whether the row itself
// is visible yet.
bool TFilterListItem::ShowDelBtn() const
{
    return !FBtnDel->isHidden();
}

void TFilterListItem::SetShowDelBtn(bool value)
{
    FBtnDel->setVisible(value);
}

TPmItemDataList& TFilterListItem::CriteriaDataList()
{
    return FLblCriteria->Items();
}

int TFilterListItem::CriteriaTextId() const
{
    return FLblCriteria->TextId();
}

void TFilterListItem::SetCriteriaTextId(int value)
{
    FLblCriteria->SetTextId(value);
}

TPmItemDataList& TFilterListItem::CompareDataList()
{
    return FLblCompare->Items();
}

int TFilterListItem::CompareTextId() const
{
    return FLblCompare->TextId();
}

void TFilterListItem::SetCompareTextId(int value)
{
    FLblCompare->SetTextId(value);
}

TFileProperty TFilterListItem::Property() const
{
    const int id = FLblCriteria->TextId();
    // An id outside the property name table, for example -1 when nothing is selected, counts as
    // sokNone.
    return id >= 0 && id < int(std::size(TFilePropertyNames)) ? TFileProperty(id) : sokNone;
}

void TFilterListItem::FillSizeUnits()
{
    TPmItemDataList& items = FDButton->Items();
    items.Clear();
    // The units are listed in enum order from suByte to suTeraByte, and each item's ID is the
    // unit's enum value.
    for (int unit = suByte; unit <= suTeraByte; ++unit) {
        TPmItemData* item = items.Add();
        item->SetID(unit);
        item->SetCaption(GetSizeUnitShortName(TSizeUnit(unit)));
    }
}

void TFilterListItem::DoChange()
{
    if (!FIsLoading && OnChange)
        OnChange(this);
}

void TFilterListItem::CriteriaClick()
{
    // Condition properties have no comparison to choose, so their link is hidden. The compare list
    // is still refilled and a value editor chosen.
    FLblCompare->setVisible(!IsConditionProperty(Property()));
    FillCompareList();
    DoChange();
}

void TFilterListItem::CompareClick()
{
    UpdateValueEditor();
    DoChange();
}

void TFilterListItem::FillCompareList()
{
    TPmItemDataList& items = FLblCompare->Items();
    items.Clear();
    const TCompareTypes allowed = AllowedCompareTypes(GetFilePropertyValueKind(Property()));
    // The loop walks the whole comparison enum in order and keeps only those allowed for the
    // property's value kind, so the list order follows the enum.
    for (int c = cmpUnknown; c <= cmpGreaterThanOrEqual; ++c) {
        if (!allowed.Contains(TCompareType(c)))
            continue;
        TPmItemData* item = items.Add();
        item->SetID(c);
        item->SetCaption(GetCompareTypeCaption(TCompareType(c)));
    }
    // The first allowed comparison becomes the selection. If none is allowed, cmpUnknown is
    // selected and the editor choice below shows nothing.
    FLblCompare->SetTextId(items.IsEmpty() ? int(cmpUnknown) : items.Items(0)->ID());
    UpdateValueEditor();
}

void TFilterListItem::UpdateValueEditor()
{
    // Every editor is hidden first, so exactly the set chosen below remains visible and FilterItem
    // can tell from visibility which one holds the value.
    for (QWidget* part :
         std::initializer_list<QWidget*>{FEdit, FSpinEdit, FDButton, FDatePicker, FTimePicker, FLblUnit})
        part->hide();
    const int c = FLblCompare->TextId();
    const TFileProperty p = Property();
    // The text comparisons use the text field, except the two emptiness tests, which need no
    // value. Any other id from cmpIsEqual up gets number or date editors; any remaining id shows
    // no editor.
    if (c >= cmpContainsStr && c <= cmpIsNotEmpty) {
        FEdit->setVisible(c != cmpIsEmpty && c != cmpIsNotEmpty);
    } else if (c >= cmpIsEqual) {
        const TFilePropertyValueKind kind = GetFilePropertyValueKind(p);
        if (kind == pvkInteger || kind == pvkSize) {
            FSpinEdit->show();
            // Only the size property picks its unit in the drop-down. The other integer properties
            // show their fixed unit as a label to the right.
            if (p == sokSize) {
                FDButton->show();
            } else {
                FLblUnit->SetCaption(GetFilePropertyUnit(p));
                FLblUnit->show();
            }
        } else {
            FDatePicker->show();
            FTimePicker->show();
        }
    }
    LayOutValueArea();
}

void TFilterListItem::SetFilterItem(const TFilterItem& item)
{
    // This raises FIsLoading before any editor is written: setDate, setTime, SetValue and SetText
    // can emit change signals, and DoChange drops them while the flag is set.
    FIsLoading = true;
    FLblCriteria->SetTextId(item.FileProperty());
    FLblCompare->setVisible(!IsConditionProperty(item.FileProperty()));
    // FillCompareList selects the first allowed comparison, so the stored comparison type must be
    // set after it, not before.
    FillCompareList();
    FLblCompare->SetTextId(item.CompareType());
    FDButton->SetTextId(item.SizeUnit());
    UpdateValueEditor();
    const int c = item.CompareType();
    // No value is loaded when the label has no selection or the condition has no comparison; the
    // editors keep what they held.
    if (FLblCompare->TextId() != -1 && c != cmpUnknown) {
        const TFilePropertyValueKind kind = GetFilePropertyValueKind(item.FileProperty());
        if (c >= cmpContainsStr && c <= cmpIsNotEmpty) {
            // UpdateValueEditor has shown the text field unless the comparison needs none.
            if (!FEdit->isHidden())
                FEdit->SetText(item.Text());
        } else if (kind == pvkInteger || kind == pvkSize) {
            bool ok = false;
            // The text is parsed in base 10, and text that is not a number loads as 0.
            const int number = item.Text().toInt(&ok, 10);
            FSpinEdit->SetValue(ok ? number : 0);
        } else {
            const TDateTimeParts parts = ParseCompactDateTime(item.Text()).Decode();
            // The compact text is decoded into its parts, and the date and time pickers take them
            // separately.
            FDatePicker->setDate(QDate(parts.Year, parts.Month, parts.Day));
            FTimePicker->setTime(QTime(parts.Hour, parts.Minute, parts.Second));
        }
    }
    FIsLoading = false;
}

std::unique_ptr<TFilterItem> TFilterListItem::FilterItem() const
{
    auto item = std::make_unique<TFilterItem>();
    item->SetFileProperty(Property());
    const int c = FLblCompare->TextId();
    // A comparison id outside the enum's range is stored as cmpUnknown.
    item->SetCompareType(c >= cmpUnknown && c <= cmpGreaterThanOrEqual ? TCompareType(c) : cmpUnknown);
    // The value comes from the first visible editor in the order text field, spin edit, date
    // picker. With none visible the condition keeps no text.
    if (!FEdit->isHidden()) {
        item->SetText(FEdit->Text());
    } else if (!FSpinEdit->isHidden()) {
        item->SetText(QString::number(FSpinEdit->Value()));
        const int unit = FDButton->TextId();
        // A unit is stored only for the size property, and only when the selected id lies between
        // suByte and suPetaByte.
        if (item->FileProperty() == sokSize && unit >= suByte && unit <= suPetaByte)
            item->SetSizeUnit(TSizeUnit(unit));
    } else if (!FDatePicker->isHidden()) {
        const QDate date = FDatePicker->date();
        const QTime time = FTimePicker->time();
        const auto value = TDateTime::TryEncode(date.year(), date.month(), date.day(), time.hour(),
                                                time.minute(), time.second());
        // A date and time that cannot be encoded is saved as the no-date value rather than
        // dropped.
        item->SetText(DateTimeToCompactText(value.value_or(TDateTime::NoDate())));
    }
    return item;
}

void TFilterListItem::SetDefaultFilterItem()
{
    TFilterItem item;
    const int id = FParent->ItemSettings().DefaultTextId();
    // The same range check as in Property turns an unusable default id into sokNone.
    item.SetFileProperty(id >= 0 && id < int(std::size(TFilePropertyNames)) ? TFileProperty(id) : sokNone);
    item.SetCompareType(cmpContainsStr);
    item.SetSizeUnit(suByte);
    SetFilterItem(item);
}

void TFilterListItem::ReLayout()
{
    // The vertical scroll bar is always on, so its width is always taken off the list's width.
    const int w = FParent->width() - GetScrollBarWidth();
    if (w != width())
        resize(std::max(w, 0), height());
    LayOutStrips();
}

void TFilterListItem::resizeEvent(QResizeEvent* event)
{
    TGradientPanel::resizeEvent(event);
    LayOutStrips();
}

void TFilterListItem::LayOutStrips()
{
    // The strips are aligned to the top, the value area fills the rest; each keeps
    // its margins.
    const int w = width();
    // At scale 1 the criteria strip covers y 2 to 26, the compare strip starts at 29, and the
    // value area starts at 55. In an 89-pixel row that leaves the value area 33 pixels.
    const int stripHeight = ScaleValue(25);
    int y = 2;
    FPnlCriteria->setGeometry(1, y, std::max(w - 1, 0), stripHeight);
    y += stripHeight + 1 + 1;
    FPnlCompare->setGeometry(1, y, std::max(w - 1, 0), stripHeight);
    y += stripHeight + 1;
    FPnlValue->setGeometry(1, y, std::max(w - 1 - 2, 0), std::max(height() - y - 1, 0));

    // Square buttons at the strip's right end, the minus button last.
    for (TLvButton* button : {FBtnAdd, FBtnDel})
        button->resize(button->height(), button->height());
    // The minus button is placed 2 pixels from the strip's right end, and the plus button directly
    // left of it. Both keep their places even while the minus button is hidden.
    FBtnDel->move(FPnlCriteria->width() - FBtnDel->width() - 2, FBtnDel->y());
    FBtnAdd->move(FBtnDel->x() - FBtnAdd->width(), FBtnAdd->y());

    const int labelHeight = stripHeight - 1;
    // The property label may grow no wider than the strip less both buttons and 6 pixels, so its
    // trimmed text never runs under them.
    FLblCriteria->setMaximumWidth(
        std::max(FPnlCriteria->width() - FBtnDel->width() - FBtnAdd->width() - 6, 0));
    // The label height is fixed before auto sizing is switched back on.
    FLblCriteria->setGeometry(0, 0, FLblCriteria->width(), labelHeight);
    FLblCriteria->SetAutoSize(true);
    FLblCompare->setGeometry(0, 0, FLblCompare->width(), labelHeight);
    FLblCompare->SetAutoSize(true);
    LayOutValueArea();
}

void TFilterListItem::LayOutValueArea()
{
    // The editors aligned left stand in a row; the text field or the unit label
    // fills what is left. Every editor keeps its margins.
    const int h = FPnlValue->height();
    // Each editor keeps 3 pixels on every side.
    const int editorHeight = std::max(h - 2 * EditorMargin, 0);
    int x = 0;
    for (QWidget* part : std::initializer_list<QWidget*>{FSpinEdit, FDButton, FDatePicker, FTimePicker}) {
        if (part->isHidden())
            continue;
        // For example, a visible 110-pixel spin edit sits at x 3 and moves x to 116. A 64-pixel
        // unit button then sits at 119 and moves x to 186, so the text field would start at 189.
        part->setGeometry(x + EditorMargin, EditorMargin, part->width(), editorHeight);
        x += part->width() + 2 * EditorMargin;
    }
    const int rest = std::max(FPnlValue->width() - x, 0);
    FEdit->setGeometry(x + EditorMargin, EditorMargin, std::max(rest - 2 * EditorMargin, 0), editorHeight);
    // The unit label fills the rest of the area without margins, at full height.
    FLblUnit->setGeometry(x, 0, rest, h);
}

void TFilterListItem::SetIndexNames(int index)
{
    // For example, index 2 gives "fliCondition2" and "btnDel2". UpdatePositions calls this again
    // after every reorder, so the suffixes follow each row's current position.
    const QString n = QString::number(index);
    setObjectName(QStringLiteral("fliCondition") + n);
    FPnlCriteria->setObjectName(QStringLiteral("pnlCriteria") + n);
    FPnlCompare->setObjectName(QStringLiteral("pnlCompare") + n);
    FPnlValue->setObjectName(QStringLiteral("pnlValue") + n);
    FLblCriteria->setObjectName(QStringLiteral("lblCriteria") + n);
    FLblCompare->setObjectName(QStringLiteral("lblCompare") + n);
    FBtnAdd->setObjectName(QStringLiteral("btnAdd") + n);
    FBtnDel->setObjectName(QStringLiteral("btnDel") + n);
    FLblUnit->setObjectName(QStringLiteral("lblUnit") + n);
    FEdit->setObjectName(QStringLiteral("edtValue") + n);
    FSpinEdit->setObjectName(QStringLiteral("spedtValue") + n);
    FDButton->setObjectName(QStringLiteral("dbtnSizeUnit") + n);
    FDatePicker->setObjectName(QStringLiteral("dtpDate") + n);
    FTimePicker->setObjectName(QStringLiteral("dtpTime") + n);
}

std::vector<QWidget*> TFilterListItem::TabParts() const
{
    // The list includes hidden editors as well. Qt gives no focus to hidden widgets, so Tab passes
    // over them.
    return {FLblCriteria, FLblCompare, FEdit->Edit(), FSpinEdit->Edit(), FDButton, FDatePicker, FTimePicker};
}

// --- TFilterListView -------------------------------------------------------------

TFilterListView::TFilterListView(QWidget* parent) : QScrollArea(parent), FContent(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content widget is sized by hand in UpdatePositions rather than by the scroll area.
    setWidgetResizable(false);
    // The parent's colour shows through.
    viewport()->setAutoFillBackground(false);
    FContent->setAutoFillBackground(false);
    FContent->setObjectName(QStringLiteral("pnlConditions"));
    // The mouse wheel moves about a third of a row per step.
    verticalScrollBar()->setSingleStep(ScaleValue(30));
    // After this call the scroll area owns the content widget, and with it every row placed on it.
    setWidget(FContent);
}

TFilterListView::~TFilterListView()
{
    // The rows are deleted and the vector is emptied while the content widget still exists.
    FreeRows();
}

void TFilterListView::Loaded()
{
    if (FList.empty()) {
        AppendRow();
        UpdatePositions();
    }
}

TFilterListItem* TFilterListView::Last() const
{
    return FList.empty() ? nullptr : FList.back();
}

TFilterListItem* TFilterListView::NewItem()
{
    // The row takes its parent from the list's content widget and its look from ItemSettings, so
    // both must be ready before the first row is made.
    auto* row = new TFilterListItem(this);
    row->OnChange = [this](QObject*) { DoChange(); };
    row->OnBtnAddClick = [this](QObject* sender) { QueueAdd(sender); };
    row->OnBtnDelClick = [this](QObject* sender) { QueueDelete(sender); };
    // The list filters the minus button's mouse events itself, so that eventFilter can record
    // release times and drop presses that follow a deletion.
    row->BtnDel()->installEventFilter(this);
    row->CriteriaDataList().Assign(FDatalist);
    row->SetDefaultFilterItem();
    // The row is shown explicitly, because a child added to a widget that is already visible stays
    // hidden otherwise.
    row->show();
    return row;
}

void TFilterListView::AppendRow()
{
    // The new row is not positioned here; callers follow this with UpdatePositions.
    FList.push_back(NewItem());
}

void TFilterListView::FreeRows()
{
    for (TFilterListItem* row : FList)
        delete row;
    FList.clear();
}

void TFilterListView::DoChange()
{
    if (OnChange)
        OnChange(this);
}

int TFilterListView::IndexOfButton(const QObject* button) const
{
    // Each row is checked for both of its buttons; -1 means no row holds the button.
    for (std::size_t i = 0; i < FList.size(); ++i) {
        if (FList[i]->BtnAdd() == button || FList[i]->BtnDel() == button)
            return int(i);
    }
    return -1;
}

void TFilterListView::QueueAdd(QObject* button)
{
    // A queued call lets the button finish its click before the rows change. The guarded pointer
    // skips the insertion if the button has been destroyed in the meantime.
    QMetaObject::invokeMethod(
        this,
        [this, pressed = QPointer<QObject>(button)] {
            if (pressed)
                InsertItemAfter(pressed);
        },
        Qt::QueuedConnection);
}

void TFilterListView::QueueDelete(QObject* button)
{
    // Called while the minus button handles the release that completes its click.
    FDeleteClickTime = FMinusReleaseTime;
    // DeleteItem gets the guarded pointer itself and ignores a button that has gone.
    QMetaObject::invokeMethod(
        this, [this, pressed = QPointer<QObject>(button)] { DeleteItem(pressed); }, Qt::QueuedConnection);
}

bool TFilterListView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The check on the button's kind keeps the filter to minus buttons, even if it is ever
    // installed on other widgets.
    const auto* button = qobject_cast<const TLvButton*>(watched);
    if (button != nullptr && button->Kind() == lbkMinus &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
         type == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (type == QEvent::MouseButtonRelease) {
                // The filter sees the release before the button does, so this time stamp is
                // already set when the button's click reaches QueueDelete.
                FMinusReleaseTime = mouse->timestamp();
            } else if (FDeleteClickTime && mouse->timestamp() >= *FDeleteClickTime &&
                       mouse->timestamp() - *FDeleteClickTime <
                           quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval())) {
                // The second half of a double click whose first half deleted a row.
                return true;
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TFilterListView::InsertItemAfter(QObject* button)
{
    // A profile holds no more conditions than this, so none is saved that would
    // not load again.
    if (Count() >= FilterItemsMax)
        return;
    TFilterListItem* row = NewItem();
    if (button != nullptr) {
        // A button that no row holds gives -1, which inserts at the top.
        const int index = IndexOfButton(button);
        FList.insert(FList.begin() + (index + 1), row);
    } else {
        FList.push_back(row);
    }
    // With at least two rows there is always a row to delete, so every minus button is shown.
    for (TFilterListItem* item : FList)
        item->SetShowDelBtn(true);
    UpdatePositions();
    DoChange();
}

void TFilterListView::AddItem()
{
    InsertItemAfter(nullptr);
}

void TFilterListView::DeleteItem(const QPointer<QObject>& button)
{
    if (button.isNull())
        return;
    const int index = IndexOfButton(button.data());
    if (index < 0)
        return;
    // The last row is never removed outright; it is replaced by a default row.
    if (FList.size() < 2) {
        Clear();
    } else {
        TFilterListItem* row = FList[std::size_t(index)];
        FList.erase(FList.begin() + index);
        delete row;
        // A single row left with no property counts as empty and is replaced by a default row.
        if (FList.size() == 1 && FList.front()->CriteriaTextId() == sokNone)
            Clear();
    }
    UpdatePositions();
    DoChange();
}

void TFilterListView::Clear()
{
    // The stored conditions are emptied too, so a list returned earlier by FilterItemList is
    // emptied with them.
    FreeRows();
    FFilterItemList.Clear();
    // Ends with exactly one default row.
    AppendRow();
    UpdatePositions();
}

void TFilterListView::UpdatePositions()
{
    if (FList.empty())
        return;
    // The rows stand on the scrolled content widget, so stacking them from its top
    // keeps them where they are; the scroll value is kept across the new size.
    const int scrollValue = verticalScrollBar()->value();
    // All rows are assumed to share the first row's height.
    const int h = FList.front()->height();
    int y = 0;
    int rowWidth = 0;
    for (std::size_t i = 0; i < FList.size(); ++i) {
        TFilterListItem* row = FList[i];
        row->ReLayout();
        row->move(0, y);
        row->SetIndexNames(int(i));
        rowWidth = std::max(rowWidth, row->width());
        // For example, three rows of height 89 end with y = 297, giving content 287 pixels high.
        y += h + RowGap;
    }
    FContent->resize(rowWidth, y - RowGap);
    // Resizing the content can move the scroll bar, so the saved value is restored afterwards.
    verticalScrollBar()->setValue(scrollValue);

    // A profile holds no more conditions than FilterItemsMax: at that many rows
    // the plus buttons say that no row can be added.
    const bool canAdd = Count() < FilterItemsMax;
    for (TFilterListItem* row : FList)
        row->BtnAdd()->setEnabled(canAdd);

    // Tab walks the rows in order: the links, then the value editors.
    QWidget* previous = nullptr;
    // The tab chain runs across rows, from the last part of one row to the first part of the next.
    for (TFilterListItem* row : FList) {
        for (QWidget* part : row->TabParts()) {
            if (previous != nullptr)
                QWidget::setTabOrder(previous, part);
            previous = part;
        }
    }
}

const TFilterItemList& TFilterListView::FilterItemList()
{
    FFilterItemList.Clear();
    // Each call rebuilds the stored list from the rows, so the result always matches the rows at
    // the time of reading.
    for (const TFilterListItem* row : FList)
        FFilterItemList.Add().Assign(*row->FilterItem());
    return FFilterItemList;
}

void TFilterListView::SetFilterItemList(const TFilterItemList& value)
{
    // A copy first: the source may be this list's own conditions, which Clear empties.
    TFilterItemList source;
    // The source is copied before Clear, because Clear empties FFilterItemList, which may be the
    // very list passed in.
    source.Assign(value);
    Clear();
    FFilterItemList.Assign(source);
    const std::size_t count = source.Count();
    // Clear already leaves one row, so rows are only added for two or more conditions.
    if (count > 1) {
        while (FList.size() < count)
            AppendRow();
    }
    // An empty source leaves one row against zero conditions, so the list is cleared again to one
    // default row.
    if (FList.size() == count) {
        for (std::size_t i = 0; i < count; ++i)
            FList[i]->SetFilterItem(source.Items(i));
    } else {
        Clear();
    }
    UpdatePositions();
    DoChange();
}

void TFilterListView::UpdateLanguage()
{
    for (TFilterListItem* row : FList) {
        // Each row gets a fresh copy of the property tree. The comparison captions are rewritten
        // in place, so their ids and order stay the same.
        row->CriteriaDataList().Assign(FDatalist);
        TPmItemDataList& compares = row->CompareDataList();
        for (int i = 0; i < compares.Count(); ++i) {
            TPmItemData* item = compares.Items(i);
            item->SetCaption(GetCompareTypeCaption(TCompareType(item->ID())));
        }
        // Each row's own ids are applied again after its tree has been replaced or recaptioned.
        row->SetCriteriaTextId(row->CriteriaTextId());
        row->SetCompareTextId(row->CompareTextId());
    }
    UpdatePositions();
}

void TFilterListView::UpdateCaptions()
{
    const int id = FItemSettings.DefaultTextId();
    for (TFilterListItem* row : FList) {
        row->CriteriaDataList().Assign(FDatalist);
        // Both links get the same default id.
        row->SetCriteriaTextId(id);
        row->SetCompareTextId(id);
    }
}

void TFilterListView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A new width reaches every row through ReLayout inside UpdatePositions.
    UpdatePositions();
}
