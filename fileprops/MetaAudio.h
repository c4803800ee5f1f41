#pragma once

#include "fileprops/MetaBase.h"

#include <QBuffer>
#include <QString>

/// The audio reader of the metadata aggregate: tags and bit rate of ".flac", ".wma"
/// and ".mp3" files. This is its place in the aggregate; the MP3, FLAC and WMA tag
/// readers fill it in. Until then it reads nothing and never has tag information.
class TAudioInfo : public TMetaBase {
public:
    bool GetTagValue(const QString& ATagName, QString& AValue) const override { return false; }
    [[nodiscard]] bool IsNoneTag(const QString& ATagName) const override { return false; }

    void LoadFromFile(const QString& AFileName) { Reset(); }
    void CopyValuesTo(TAudioInfo& AInfo) const { AInfo = *this; }
    /// Puts the file's first attached picture into AStream (positioned at its start);
    /// leaves AStream untouched when there is none.
    void AssignPicture(const QString& AFileName, QBuffer& AStream) const {}

    [[nodiscard]] QString Artist() const { return {}; }
    [[nodiscard]] QString Album() const { return {}; }
    [[nodiscard]] QString Title() const { return {}; }
    [[nodiscard]] QString Year() const { return {}; }
    [[nodiscard]] QString Comment() const { return {}; }
    [[nodiscard]] QString Track() const { return {}; }
    [[nodiscard]] QString Genre() const { return {}; }
    [[nodiscard]] QString Bitrate() const { return {}; }
};
