#pragma once

#include <QString>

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

protected:
    bool FHasTagInfo = false;
};
