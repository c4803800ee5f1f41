#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

#include <vector>

class QPainter;

/// A list of images of one fixed size, filled from the program's own SVG or PNG
/// artwork (usually ":/..." paths of the Qt resource file). Images are addressed by
/// index; -1 means none. Every image is held at the list's size: SVG is rendered at
/// it (times the screen's device-pixel ratio), PNG is scaled to it when it differs.
/// A QObject, so controls that show a list they do not own can hold it by QPointer
/// and find it gone once its owner destroys it.
class TImageList : public QObject {
    Q_OBJECT

public:
    TImageList(int width, int height, QObject* parent = nullptr);

    [[nodiscard]] int Width() const { return FWidth; }
    [[nodiscard]] int Height() const { return FHeight; }
    [[nodiscard]] int Count() const { return int(FImages.size()); }

    /// Adds the image of an SVG or PNG file (by its ".svg" ending, else any format Qt
    /// reads) and returns its index, or -1 when the file cannot be read; nothing is
    /// added then.
    int Add(const QString& fileName);

    /// Adds a pixmap, scaled to the list's size when it differs; -1 for a null pixmap.
    int AddPixmap(const QPixmap& pixmap);

    /// The image at the index, or a null pixmap for -1 and any other index out of range.
    [[nodiscard]] QPixmap Pixmap(int index) const;

    /// Draws the image with its top-left corner at (x, y); nothing for an index out
    /// of range.
    void Draw(QPainter& painter, int x, int y, int index) const;

private:
    int FWidth;
    int FHeight;
    std::vector<QPixmap> FImages;
};
