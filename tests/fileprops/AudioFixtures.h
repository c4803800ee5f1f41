#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <taglib/tbytevector.h>

// Small audio files built in memory: MPEG audio frames and FLAC streams, with
// tags rendered by the tag library.

namespace qmtest {

/// A run of silent MPEG audio layer III frames (no CRC, stereo).
struct TMpegFormat {
    int Version = 1; ///< 1 for MPEG-1, 2 for MPEG-2
    int Kbps = 128;
    int SampleRate = 44100;
    int Frames = 12;
};
[[nodiscard]] QByteArray MpegFrames(const TMpegFormat& AFormat = {});

/// A FLAC metadata block: 4 for a Vorbis comment, 6 for a picture.
struct TFlacBlock {
    int Type;
    QByteArray Data;
};

/// A FLAC stream: "fLaC", STREAMINFO (16-bit samples), the given blocks, then
/// AudioBytes bytes of stream data.
struct TFlacFormat {
    int SampleRate = 44100;
    int Channels = 2;
    quint64 TotalSamples = 44100;
    int AudioBytes = 16000;
};
[[nodiscard]] QByteArray FlacStream(const TFlacFormat& AFormat, const QList<TFlacBlock>& ABlocks = {});

[[nodiscard]] QByteArray Bytes(const TagLib::ByteVector& AData);
[[nodiscard]] TagLib::ByteVector Vector(const QByteArray& AData);

/// Writes AData to ADir/AName and returns the path.
QString WriteFile(const QString& ADir, const QString& AName, const QByteArray& AData);
[[nodiscard]] QByteArray ReadFile(const QString& APath);

/// The committed audio samples in tests/data/audio.
[[nodiscard]] QString AudioDataFile(const QString& AName);

} // namespace qmtest
