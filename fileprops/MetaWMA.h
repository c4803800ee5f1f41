#pragma once

#include "fileprops/MetaAudioBase.h"

class QBuffer;

/// The attributes and the audio stream of a WMA (ASF) file: Author, Title and
/// Description, "WM/AlbumTitle", "WM/Year", "WM/TrackNumber" and "WM/Genre", each
/// through EnsureValidChars; the bit rate is the audio stream's average bit rate
/// in whole kbit/s, cut toward zero (127,992 bit/s give "127").
class TWmaInfo : public TAudioBaseInfo {
public:
    /// Resets; then, only for a name ending in ".wma" whose header holds an audio
    /// stream, stores the values and sets HasTagInfo.
    void LoadFromFile(const QString& AFileName);

    /// The first front cover (type 3) stored as "image/jpeg", else the first as
    /// "image/png", into AStream, which is then set to its start; AStream stays
    /// untouched when there is neither.
    static void AssignPicture(const QString& AFileName, QBuffer& AStream);
};
