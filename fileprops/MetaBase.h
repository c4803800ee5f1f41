#pragma once

#include "rtl/EnumNames.h"

#include <QString>
#include <QStringList>

class TMetaFile;

// The common base of the metadata readers.

/// A metadata reader: one kind of metadata of one file, held as texts.
class TMetaBase {
public:
    TMetaBase() = default;
    virtual ~TMetaBase() = default;

    /// True when ATagName is the identifier of a member of the reader's part
    /// enumeration; AValue then holds that part's value.
    virtual bool GetTagValue(const QString& ATagName, QString& AValue) const = 0;
    /// True when ATagName is the identifier of the reader's "none" member.
    [[nodiscard]] virtual bool IsNoneTag(const QString& ATagName) const = 0;
    /// Clears HasTagInfo; each reader extends it to clear its values.
    virtual void Reset() { FHasTagInfo = false; }

    /// The last read found metadata of this reader's kind.
    [[nodiscard]] bool HasTagInfo() const { return FHasTagInfo; }
    void SetHasTagInfo(bool AValue) { FHasTagInfo = AValue; }

    /// AStr with every character a file name must not hold replaced: the control
    /// characters 0 to 31 by "_", and " * / : < > ? \ | by "-".
    [[nodiscard]] static QString EnsureValidChars(const QString& AStr);

    /// Expands a template of tag names joined by ":": each part that names a tag of
    /// this reader becomes the tag's value, any other part stays as it is, and the
    /// parts are joined without separators. When a named tag other than the "none"
    /// tag has no value, the result is "###IncompleteMetaData###".
    [[nodiscard]] QString GetTaggedStr(const QString& ATagStr) const;

    /// The parts of a tag template: split at every ":" and line break; a separator at
    /// the very end gives no empty last part, two in a row give an empty part.
    [[nodiscard]] static QStringList SplitTagTemplate(const QString& ATagStr);

    /// The text that stands for a template with a missing value.
    static inline const QString IncompleteMetaData = QStringLiteral("###IncompleteMetaData###");

protected:
    bool FHasTagInfo = false;
};

/// A reader of image metadata: reads through a TMetaFile, which the image, EXIF and
/// IPTC readers of one file can share.
class TImageMetaBase : public TMetaBase {
public:
    /// Resets, then opens the file (a camera raw file when ARaw is set) and reads it
    /// with LoadFromMetaFile. Never throws; a file that cannot be opened or read
    /// leaves the reader reset.
    void LoadFromFile(const QString& AFileName, bool ARaw = false);
    /// Resets, then reads a file the metadata aggregate has opened for all its
    /// readers, holding the reader's own lock. Never throws.
    virtual void LoadFromMetaFile(TMetaFile& AFile) = 0;
};

/// An image metadata reader whose tags are the members of TPart, ANone its "none"
/// member.
template <NamedEnum TPart, TPart ANone> class TImagePartsInfo : public TImageMetaBase {
public:
    /// True when ATagName is exactly the identifier of ANone.
    [[nodiscard]] bool IsNoneTag(const QString& ATagName) const override
    {
        return ATagName == EnumToName(ANone);
    }

    [[nodiscard]] static QString GetEnumName(TPart AUnit) { return EnumToName(AUnit); }
    /// The member whose identifier equals AUnitStr (ASCII letters in any case), else
    /// ADefault.
    [[nodiscard]] static TPart GetEnumValue(const QString& AUnitStr, TPart ADefault)
    {
        return EnumFromNameOr(AUnitStr, ADefault, TNameMatch::IgnoreAsciiCase);
    }
    [[nodiscard]] static bool IsEnumName(const QString& AUnitStr)
    {
        return EnumFromName<TPart>(AUnitStr, TNameMatch::IgnoreAsciiCase).has_value();
    }
};
