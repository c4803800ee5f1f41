#pragma once

#include "fileprops/MetaAudioBase.h"

class QBuffer;
namespace TagLib {
class Tag;
namespace ID3v1 {
class Tag;
}
namespace ID3v2 {
class Tag;
}
} // namespace TagLib

// The ID3 readers of MPEG audio files: the ID3v1 tag, the ID3v2 tag, and both
// merged with the bit rate of the MPEG stream.

/// What the ID3v1 and ID3v2 readers share.
class TId3TagInfo : public TAudioBaseInfo {
protected:
    /// Resets and takes artist, album, title, year, comment and genre, as both tag
    /// versions hold them, from a tag the tag library has read; false (and reset)
    /// when there is none.
    bool LoadCommonValues(const TagLib::Tag* ATag);
};

/// The ID3v1 tag. Texts pass through EnsureValidChars; a year or track of 0 (none
/// recorded) is the empty text.
class TId3V1Info : public TId3TagInfo {
public:
    /// Resets and reads the file's ID3v1 tag; true when it has one.
    bool LoadFromFile(const QString& AFileName);
    /// Resets and takes the values of a tag the tag library has read (none: false).
    bool LoadFromTag(const TagLib::ID3v1::Tag* ATag);
};

/// The ID3v2 tag. Texts pass through EnsureValidChars. The track is the number
/// before any "/" as decimal text; a track that is missing, 0 or no number is the
/// empty text, so it never hides the ID3v1 track. The year is the tag's year
/// number, empty when there is none.
class TId3V2Info : public TId3TagInfo {
public:
    /// Resets and reads the file's ID3v2 tag; true when it has one.
    bool LoadFromFile(const QString& AFileName);
    bool LoadFromTag(const TagLib::ID3v2::Tag* ATag);
};

/// Both ID3 tags of an MPEG audio file merged, and the bit rate of its MPEG stream.
class TId3Info : public TAudioBaseInfo {
public:
    /// Resets and reads the file. With both tags each value is the ID3v2 value with
    /// blanks trimmed, or, when that is empty, the trimmed ID3v1 value; with one
    /// tag its values unchanged; with none nothing, not even the bit rate.
    void LoadFromFile(const QString& AFileName);

    /// The picture of the first ID3v2 picture frame into AStream, which is then set
    /// to its start; AStream stays untouched when there is none.
    static void AssignPicture(const QString& AFileName, QBuffer& AStream);
};
