/*
 * Reads the tags of an audio file with the reader chosen by its file-name extension, copying that
 * format reader's values into the TAudioInfo, and fetches attached pictures the same way. It also
 * switches the tag library's diagnostic output off and on for the process.
 */
#include "fileprops/MetaAudio.h"

#include "fileprops/AudioTagLib.h"
#include "fileprops/MetaFLAC.h"
#include "fileprops/MetaID3.h"
#include "fileprops/MetaWMA.h"

void TAudioInfo::LoadFromFile(const QString& AFileName)
{
    // Reset first so values of an earlier file never survive a failed or skipped read.
    Reset();
    try {
        if (EndsWithExt(AFileName, ".flac")) {
            TFlacInfo flac;
            flac.LoadFromFile(AFileName);
            flac.CopyValuesTo(*this);
            // The FLAC reader's HasTagInfo, copied by CopyValuesTo, decides the fallback; the ID3
            // copy then replaces every value.
            if (!HasTagInfo()) {
                TId3Info id3;
                id3.LoadFromFile(AFileName);
                id3.CopyValuesTo(*this);
            }
        } else if (EndsWithExt(AFileName, ".wma")) {
            TWmaInfo wma;
            wma.LoadFromFile(AFileName);
            wma.CopyValuesTo(*this);
        } else if (EndsWithExt(AFileName, ".mp3")) {
            TId3Info id3;
            id3.LoadFromFile(AFileName);
            id3.CopyValuesTo(*this);
        }
    } catch (...) {
        // A fault inside the tag library must not drop the file from the listing.
        Reset();
    }
}

void TAudioInfo::AssignPicture(const QString& AFileName, QBuffer& AStream) const
{
    // A file whose tags were not read gets no picture lookup at all.
    if (!HasTagInfo())
        return;
    try {
        if (EndsWithExt(AFileName, ".flac"))
            TFlacInfo::AssignPicture(AFileName, AStream);
        else if (EndsWithExt(AFileName, ".wma"))
            TWmaInfo::AssignPicture(AFileName, AStream);
        else if (EndsWithExt(AFileName, ".mp3"))
            TId3Info::AssignPicture(AFileName, AStream);
    } catch (...) {
        // No picture then; the pictures are written only once they are complete.
    }
}

void InitAudioTags()
{
    SilenceTagLibDebug();
}

void FinalizeAudioTags()
{
    RestoreTagLibDebug();
}
