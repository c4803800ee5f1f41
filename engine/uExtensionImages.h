#pragma once

#include "engine/uActionHandler.h"
#include "engine/uMessages.h"
#include "rtl/GraphicColors.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <vector>

// The icons of report rows: the folder icon and one icon per file type, drawn on
// the rows' background and sized to the rows.

/// Images of one square side.
class TRowImageList {
public:
    [[nodiscard]] int Width() const { return FSide; }
    [[nodiscard]] int Height() const { return FSide; }
    [[nodiscard]] int Count() const { return int(FImages.size()); }
    /// The image at the index (std::out_of_range when there is none).
    [[nodiscard]] const QImage& Image(int AIndex) const { return FImages.at(std::size_t(AIndex)); }

    /// Empties the list and sets the side of the images to come.
    void Reset(int ASide);
    /// Appends the image (of the list's side) and returns its index.
    int Add(QImage AImage);

private:
    int FSide = 20;
    std::vector<QImage> FImages;
};

/// The cache key of a file: its extension (from the last dot, dot included) in
/// lower case; for ".exe" the whole file name in its own case, so each program
/// keeps its own icon; the empty text for a name without extension.
[[nodiscard]] QString FileIconKey(const QString& AFileName);

/// The side of a row icon: the row height times the percentage, rounded to the
/// nearest whole number, halves to even (17 at 50 % is 8, 19 at 50 % is 10).
[[nodiscard]] int RowIconSide(int ARowHeight, int AIconSize);

/// The icon on a bitmap of its own size filled with the background, resampled to
/// side × side (bicubic, sharpened). A null icon gives the plain background square;
/// a side below 1 gives a null image.
[[nodiscard]] QImage IconOnBackground(const QImage& AIcon, TColor ABackground, int ASide);

/// The file-type icon cache of the report: the folder bitmap at the folder-row
/// size and the file icons at the file-row size, one per cache key, fetched when
/// a report row first asks for them.
///
/// The folder bitmap is redrawn on 2041 (display format changed) and 2027 (profile
/// loaded); 2027 also plans "UpdateFileIcons", which empties the file icons and
/// sizes the ones to come. A cached icon keeps its colours until then.
///
/// Threads: the user-interface thread only.
class TExtImages : public IReadStateInfo, public IReceiveMessages {
public:
    enum class TListening { Silent, Listening };

    /// An empty list of side 20 and an empty folder bitmap. A listening cache
    /// registers with the message hub and the scheduler.
    explicit TExtImages(TListening AListening = TListening::Silent);
    ~TExtImages() override;
    TExtImages(const TExtImages&) = delete;
    TExtImages& operator=(const TExtImages&) = delete;

    [[nodiscard]] const TRowImageList& List() const { return FImages; }
    [[nodiscard]] const QImage& FolderBmp() const { return FFolderBmp; }

    /// The index in List of the icon for the file at the path (lossless form): the
    /// cached one for its key, else the shell's icon for the file, added. A file
    /// that is gone is looked up by its name; a type without an icon of its own gets
    /// the plain file icon.
    int GetFileImageIndex(const QString& AFileName);

    void OnMessage(const TMsgInfo& AMsg) override;
    /// Runs "UpdateFileIcons" when the scheduler dispatches it.
    void OnStateChanged() override;

    /// Redraws the folder bitmap on the folder-row background at the folder-row
    /// icon size.
    void UpdateFolderBitmap();
    /// Sizes the file icons to the file-row icon size and empties the cache.
    void UpdateFileIcons();

private:
    QHash<QString, int> FDict;
    TRowImageList FImages;
    QImage FFolderBmp;
    bool FListening;
};

/// The process-wide cache (see ProcessObjects).
[[nodiscard]] TExtImages& ExtImages();
void InitExtensionImages();
void FinalizeExtensionImages();
