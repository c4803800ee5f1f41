/*
 * Caches the icons drawn in report rows: one folder bitmap and a list of file-type icons that
 * share one square side. GetFileImageIndex maps a file to a cache key and returns the stored
 * index; on a miss it fetches the shell icon, paints it on the row background, resamples it and
 * appends it. Messages and scheduled actions keep this in step with the profile: a display-format
 * change or a loaded profile redraws the folder bitmap, and a loaded profile also plans
 * UpdateFileIcons, which resizes and empties the file cache when the scheduler dispatches it. The
 * single instance lives between InitExtensionImages and FinalizeExtensionImages.
 */
#include "engine/uExtensionImages.h"

#include "engine/uColumns.h"
#include "engine/uPeInfo.h"
#include "engine/uProfile.h"
#include "engine/uReportUtils.h"
#include "rtl/GraphicResize.h"
#include "rtl/IOUtils.h"
#include "rtl/Rounding.h"

#include <QPainter>
#include <QPixmap>

#include <memory>

namespace {

// ExtImages dereferences this without a check.
std::unique_ptr<TExtImages> gExtImages;

// The shell's icon size that resamples best to the side.
TShellIconSize ShellSizeFor(int ASide)
{
    // Side 16 or less gives small, 17 to 32 large, and 33 or more extra large.
    if (ASide <= 16)
        return sisSmall;
    if (ASide > 32)
        return sisExtraLarge;
    return sisLarge;
}

// The background of file icons: the first column's, or the file rows' when the
// profile has no columns.
TColor FileIconBackground()
{
    const TColumnInfoList& columns = Profile().Columns();
    if (!columns.IsEmpty())
        return columns[0].Display().BgColor();
    return Profile().GetPeInfo(peFileInfo).Display().BgColor();
}

} // namespace

void TRowImageList::Reset(int ASide)
{
    // Indices kept in FDict become stale after this, so UpdateFileIcons clears both together.
    FSide = ASide;
    FImages.clear();
}

int TRowImageList::Add(QImage AImage)
{
    FImages.push_back(std::move(AImage));
    // The index is the image's position: the third image added returns 2.
    return Count() - 1;
}

QString FileIconKey(const QString& AFileName)
{
    // Example: "a.TXT" gives ".txt", so every text file shares one icon.
    const QString extension = GetFileExtension(GetLastPathPart(AFileName)).toLower();
    if (extension == QStringLiteral(".exe"))
        return AFileName;
    return extension;
}

int RowIconSide(int ARowHeight, int AIconSize)
{
    // Example: row height 20 at 80 % gives 16.
    return RoundToInt(double(ARowHeight) * double(AIconSize) / 100.0);
}

QImage IconOnBackground(const QImage& AIcon, TColor ABackground, int ASide)
{
    if (ASide < 1)
        return {};
    // A null icon gets a side × side canvas; otherwise the canvas takes the icon's size, so the
    // whole icon is drawn at the origin before resampling.
    QImage bitmap(AIcon.isNull() ? QSize(ASide, ASide) : AIcon.size(), QImage::Format_ARGB32);
    // Filled first so the icon's transparent pixels show the row background.
    bitmap.fill(ColorToQColor(ABackground));
    if (!AIcon.isNull()) {
        QPainter painter(&bitmap);
        painter.drawImage(0, 0, AIcon);
    }
    return ResizeBitmap(bitmap, ASide, ASide, rfBicubic);
}

// The destructor unregisters only when the constructor registered.
TExtImages::TExtImages(TListening AListening) : FListening(AListening == TListening::Listening)
{
    if (!FListening)
        return;
    Messenger().AddReceiver(this);
    ActionHandler().AddReceiver(this);
}

TExtImages::~TExtImages()
{
    if (!FListening)
        return;
    // Unregisters in the reverse order of registration.
    ActionHandler().RemoveReceiver(this);
    Messenger().RemoveReceiver(this);
}

int TExtImages::GetFileImageIndex(const QString& AFileName)
{
    const QString key = FileIconKey(AFileName);
    // On a hit no shell icon is fetched.
    const auto it = FDict.constFind(key);
    if (it != FDict.constEnd())
        return it.value();
    // Every icon in the list is made at the list's current side.
    const int side = FImages.Width();
    // The icon at its own pixel size: a pixmap of a high-density theme may carry a
    // device pixel ratio, which the bitmap does not keep.
    QImage icon = GetFileIcon(AFileName, ShellSizeFor(side)).toImage();
    icon.setDevicePixelRatio(1.0);
    // The background is read only when an icon is first cached.
    const int index = FImages.Add(IconOnBackground(icon, FileIconBackground(), side));
    // The key is stored only after the image is appended, so the index it maps to exists.
    FDict.insert(key, index);
    return index;
}

void TExtImages::OnMessage(const TMsgInfo& AMsg)
{
    switch (AMsg.Msg) {
    case msgDisplayFormatChanged:
        // File icons are left as they are here; only the folder bitmap follows the new format.
        UpdateFolderBitmap();
        break;
    case msgProfileLoaded:
        UpdateFolderBitmap();
        // The file-icon update is only planned here; it runs when the scheduler dispatches it to
        // OnStateChanged.
        ActionStates().UpdateFileIcons().MarkAsPlanned();
        break;
    default:
        break;
    }
}

void TExtImages::OnStateChanged()
{
    TActionStates& states = ActionStates();
    // Each dispatch reaches every receiver; this one handles only the file-icon action.
    if (states.ActionToExecute() != actUpdateFileIcons)
        return;
    // The start and executed marks bracket the work so the scheduler sees the action's progress.
    states.UpdateFileIcons().MarkAsStarted();
    UpdateFileIcons();
    states.UpdateFileIcons().MarkAsExecuted();
}

void TExtImages::UpdateFolderBitmap()
{
    const auto& folder = static_cast<const TFolderInfo&>(Profile().GetPeInfo(peFolderInfo));
    // The side follows the row height of the folder font for the chosen output, scaled by the
    // folder rows' icon percentage.
    const int side =
        RowIconSide(ReportHelper().GetRowHeight(folder.Display().Font().ToFontSpec(), ChosenReportOutput()),
                    folder.IconSize());
    // The largest shell icon is fetched so that resampling scales it down.
    QImage icon = GetFolderIcon(sisExtraLarge).toImage();
    icon.setDevicePixelRatio(1.0);
    FFolderBmp = IconOnBackground(icon, folder.Display().BgColor(), side);
}

void TExtImages::UpdateFileIcons()
{
    const auto& file = static_cast<const TFileInfo&>(Profile().GetPeInfo(peFileInfo));
    // The file rows are as high as the tallest column font.
    const int rowHeight = Profile().Columns().GetMaxFontHeight(ReportHelper().GetDefaultTextHeight());
    // The new side applies only to icons added from now on, so the old ones are dropped from the
    // dictionary too.
    FImages.Reset(RowIconSide(rowHeight, file.IconSize()));
    FDict.clear();
}

TExtImages& ExtImages()
{
    // Dereferences null outside the InitExtensionImages to FinalizeExtensionImages window.
    return *gExtImages;
}

void InitExtensionImages()
{
    gExtImages = std::make_unique<TExtImages>(TExtImages::TListening::Listening);
}

void FinalizeExtensionImages()
{
    gExtImages.reset();
}
