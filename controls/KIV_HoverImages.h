#pragma once

#include "controls/KIVPanel.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>

class QWidget;
class TImageList;

/// The icon selection of a button: one image list and an image index each for the
/// mouse-over, normal and disabled states (-1: none), chosen by the owner's mouse
/// state. The owning button creates it as its child and repaints through it.
///
/// The image list is not owned; it must outlive the button or be unset first.
class TCustomHoverImages : public QObject {
    Q_OBJECT

public:
    /// The three indexes -1, no images, no OnChange.
    explicit TCustomHoverImages(QWidget* owner);

    [[nodiscard]] QWidget* Owner() const { return FOwner; }

    [[nodiscard]] TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value);
    [[nodiscard]] int ActiveIndex() const { return FActiveIndex; }
    void SetActiveIndex(int value);
    [[nodiscard]] int InactiveIndex() const { return FInactiveIndex; }
    void SetInactiveIndex(int value);
    [[nodiscard]] int DisabledIndex() const { return FDisabledIndex; }
    void SetDisabledIndex(int value);

    /// Width and height of the image list; 0 without one.
    [[nodiscard]] int ImagesWidth() const;

    /// The index for the owner's mouse state: InactiveIndex, or ActiveIndex under the
    /// mouse when it is >= 0, or DisabledIndex while disabled when it is >= 0.
    [[nodiscard]] int CurrentIndex() const;

    /// Loads the image of CurrentIndex into the icon when Images is set (a null
    /// pixmap for -1 or an index outside the list); leaves it unchanged otherwise.
    void UpdateIcon(QPixmap& icon) const;

    /// The index of the owner's current state itself (ActiveIndex for msHot,
    /// InactiveIndex for msNormal, DisabledIndex for msDisabled) is >= 0.
    [[nodiscard]] bool IsValidImageIndex() const;

    /// Called after any of the four values changed, before the owner repaints.
    TNotifyEvent OnChange;

private:
    void Changed();

    QPointer<QWidget> FOwner;
    TImageList* FImages = nullptr;
    int FDisabledIndex = -1;
    int FActiveIndex = -1;
    int FInactiveIndex = -1;
};

/// The hover images the buttons publish.
class THoverImages : public TCustomHoverImages {
    Q_OBJECT

public:
    using TCustomHoverImages::TCustomHoverImages;
};
