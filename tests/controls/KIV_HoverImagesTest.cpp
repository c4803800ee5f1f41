/*
 * Tests THoverImages, which picks an icon from an image list by index according to its owner
 * widget's state and reports changes through OnChange. The setters fire OnChange only when a value
 * changes. UpdateIcon leaves the given pixmap alone while no image list is set. On a disabled
 * owner without a disabled index, it still shows the inactive image while IsValidImageIndex
 * reports false. Once a disabled index is set, that image is used, and an index outside the list
 * yields a null pixmap.
 */
#include "controls/KIV_HoverImages.h"

#include "platform/widgets/ImageList.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

QPixmap Filled(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return pixmap;
}

TEST(KIV_HoverImagesTest, ConstructorValues)
{
    QWidget owner;
    THoverImages images(&owner);
    EXPECT_EQ(images.Owner(), &owner);
    EXPECT_EQ(images.Images(), nullptr);
    EXPECT_EQ(images.ActiveIndex(), -1);
    EXPECT_EQ(images.InactiveIndex(), -1);
    EXPECT_EQ(images.DisabledIndex(), -1);
    EXPECT_FALSE(images.IsValidImageIndex());
}

TEST(KIV_HoverImagesTest, OnChangeFiresOnlyForChangedValues)
{
    QWidget owner;
    THoverImages images(&owner);
    TImageList list(16, 16);
    int changes = 0;
    images.OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &images);
        ++changes;
    };
    images.SetImages(&list);
    images.SetActiveIndex(1);
    images.SetInactiveIndex(2);
    images.SetDisabledIndex(3);
    // Four setters, each changing a value, give four calls; repeating the same values adds none.
    EXPECT_EQ(changes, 4);
    images.SetImages(&list);
    images.SetActiveIndex(1);
    images.SetInactiveIndex(2);
    images.SetDisabledIndex(3);
    EXPECT_EQ(changes, 4);
}

TEST(KIV_HoverImagesTest, UpdateIconWithoutImagesLeavesTheIcon)
{
    QWidget owner;
    THoverImages images(&owner);
    images.SetInactiveIndex(0);
    // The pixmap starts red, so an untouched icon can be told apart from a replaced one.
    QPixmap icon = Filled(Qt::red);
    images.UpdateIcon(icon);
    EXPECT_EQ(icon.toImage().pixelColor(0, 0), QColor(Qt::red));
}

TEST(KIV_HoverImagesTest, DisabledOwnerUsesTheDisabledIndexWhenSet)
{
    QWidget owner;
    owner.setEnabled(false);
    THoverImages images(&owner);
    TImageList list(16, 16);
    list.AddPixmap(Filled(Qt::red));
    list.AddPixmap(Filled(Qt::blue));
    images.SetImages(&list);
    images.SetInactiveIndex(0);

    QPixmap icon;
    images.UpdateIcon(icon);
    EXPECT_EQ(icon.toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(images.IsValidImageIndex());

    images.SetDisabledIndex(1);
    images.UpdateIcon(icon);
    EXPECT_EQ(icon.toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(images.IsValidImageIndex());

    images.SetDisabledIndex(5); // outside the list: no image
    images.UpdateIcon(icon);
    EXPECT_TRUE(icon.isNull());
}

} // namespace
