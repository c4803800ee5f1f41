#pragma once

#include "fileprops/MetaAudioBase.h"

class QBuffer;

/// The Vorbis comment and stream information of a FLAC file. Date and track are
/// the fields' own texts ("2004-05-01", "7/12"); every text but the track passes
/// through EnsureValidChars.
class TFlacInfo : public TAudioBaseInfo {
public:
    /// Resets; then, only for a name ending in ".flac" whose stream information is
    /// valid (sample rate, channels and bits per sample set), stores the tags and
    /// the stream's bit rate and sets HasTagInfo, even when no comment is present.
    void LoadFromFile(const QString& AFileName);

    /// Picture 0 of a valid FLAC file into AStream when it is a front cover (type
    /// 3); AStream is then set to its start, else left untouched.
    static void AssignPicture(const QString& AFileName, QBuffer& AStream);
};
