#pragma once

#include "fileprops/MetaAudioBase.h"

class QBuffer;

/// The audio reader of a listed file: picks the format reader by the file name
/// (".flac", ".wma", ".mp3", any letter case) and keeps its values.
class TAudioInfo : public TAudioBaseInfo {
public:
    /// Resets, then reads: a ".flac" file as FLAC, and when that finds nothing as
    /// ID3; a ".wma" file as WMA; an ".mp3" file as ID3; any other name not at all.
    /// Never throws: whatever goes wrong inside the tag library leaves the reader
    /// reset, so the file stays listed with its file-system values.
    void LoadFromFile(const QString& AFileName);

    /// Only when HasTagInfo is set: the attached picture of a ".flac", ".wma" or
    /// ".mp3" file into AStream, which is then set to its start; AStream stays
    /// untouched when there is none. Never throws.
    void AssignPicture(const QString& AFileName, QBuffer& AStream) const;
};

/// Silences the tag library's diagnostic output for the process (see
/// ProcessObjects), and gives it back.
void InitAudioTags();
void FinalizeAudioTags();
