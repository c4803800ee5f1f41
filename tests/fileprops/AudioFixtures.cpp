/*
 * Builds small audio files in memory for the tag tests and moves them to and from disk. MpegFrames
 * repeats one silent layer III frame whose header comes from the chosen version, bit rate and
 * sample rate. FlacStream writes the "fLaC" marker, a STREAMINFO block, the caller's blocks and
 * zero bytes of audio. Bytes and Vector convert between Qt and TagLib byte buffers. WriteFile and
 * ReadFile throw std::runtime_error when the file cannot be opened, and WriteFile also throws when
 * the write is short.
 */
#include "AudioFixtures.h"

#include <QFile>

#include <array>
#include <stdexcept>

namespace qmtest {

namespace {

// Returns the position of AValue in ATable, so only values listed in the tables are accepted; any
// other value throws std::invalid_argument.
int IndexOf(const auto& ATable, int AValue)
{
    for (size_t i = 0; i < ATable.size(); ++i) {
        if (ATable[i] == AValue)
            return int(i);
    }
    // Reached on an unknown rate. Because MpegFrames looks up both indexes before it divides, a
    // SampleRate of 0 throws here instead of dividing by zero.
    throw std::invalid_argument("value not in the MPEG tables");
}

} // namespace

QByteArray MpegFrames(const TMpegFormat& AFormat)
{
    // Layer III bit-rate and sample-rate tables of MPEG-1 and MPEG-2.
    constexpr std::array<int, 15> Mpeg1Rates = {0,   32,  40,  48,  56,  64,  80, 96,
                                                112, 128, 160, 192, 224, 256, 320};
    // Each table position is the index that frame[2] stores.
    constexpr std::array<int, 15> Mpeg2Rates = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    constexpr std::array<int, 3> Mpeg1Samples = {44100, 48000, 32000};
    constexpr std::array<int, 3> Mpeg2Samples = {22050, 24000, 16000};
    const bool mpeg1 = AFormat.Version == 1;
    // Any Version other than 1 is treated as MPEG-2.
    const int rateIndex = IndexOf(mpeg1 ? Mpeg1Rates : Mpeg2Rates, AFormat.Kbps);
    const int sampleIndex = IndexOf(mpeg1 ? Mpeg1Samples : Mpeg2Samples, AFormat.SampleRate);
    // Integer division truncates and the padding bit stays clear. For example, MPEG-1 at 128 kbps
    // and 44100 Hz gives 144*128000/44100 = 417 bytes, and MPEG-2 at 64 kbps and 22050 Hz gives
    // 72*64000/22050 = 208 bytes.
    const int frameLength = (mpeg1 ? 144 : 72) * AFormat.Kbps * 1000 / AFormat.SampleRate;

    QByteArray frame(frameLength, '\0');
    frame[0] = char(0xFF);
    // sync, version (11 MPEG-1, 10 MPEG-2), layer III (01), no CRC
    frame[1] = char(0xE0 | ((mpeg1 ? 3 : 2) << 3) | (1 << 1) | 1);
    // Bit-rate index in the high four bits, sample-rate index in the next two, with the padding
    // and private bits zero; 128 kbps at 44100 Hz gives 0x90.
    frame[2] = char((rateIndex << 4) | (sampleIndex << 2));
    frame[3] = char(0x00); // stereo
    // The frame body stays all zero, so every frame is identical.
    return frame.repeated(AFormat.Frames);
}

QByteArray FlacStream(const TFlacFormat& AFormat, const QList<TFlacBlock>& ABlocks)
{
    // STREAMINFO is 34 bytes, and any byte not set below stays zero.
    QByteArray info(34, '\0');
    // minimum and maximum block size 4096
    info[0] = 0x10;
    // Bytes 0–1 and 2–3 hold the block sizes big-endian, so 0x10 followed by 0x00 is 4096.
    info[2] = 0x10;
    // sample rate (20 bits), channels - 1 (3 bits), bits per sample - 1 (5 bits),
    // total samples (36 bits)
    const quint64 packed = (quint64(AFormat.SampleRate & 0xFFFFF) << 44) |
                           (quint64((AFormat.Channels - 1) & 7) << 41) | (quint64(15) << 36) |
                           (AFormat.TotalSamples & 0xFFFFFFFFFull);
    // Writes the 64 packed bits into bytes 10 to 17, most significant byte first.
    for (int i = 0; i < 8; ++i)
        info[10 + i] = char(packed >> (56 - 8 * i));

    // STREAMINFO (type 0) always comes first, ahead of the caller's blocks.
    QList<TFlacBlock> blocks{{0, info}};
    blocks += ABlocks;
    QByteArray out("fLaC");
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const QByteArray& data = blocks[i].Data;
        // Only the final block header carries the 0x80 last-block flag.
        const bool last = i + 1 == blocks.size();
        out += char((last ? 0x80 : 0) | blocks[i].Type);
        // The block length goes in three bytes, big-endian.
        out += char(data.size() >> 16);
        out += char(data.size() >> 8);
        out += char(data.size());
        out += data;
    }
    // Audio data is AudioBytes zero bytes after the last metadata block.
    out += QByteArray(AFormat.AudioBytes, '\0');
    return out;
}

QByteArray Bytes(const TagLib::ByteVector& AData)
{
    return QByteArray(AData.data(), qsizetype(AData.size()));
}

TagLib::ByteVector Vector(const QByteArray& AData)
{
    return TagLib::ByteVector(AData.constData(), static_cast<unsigned int>(AData.size()));
}

QString WriteFile(const QString& ADir, const QString& AName, const QByteArray& AData)
{
    // Joined with "/" on every platform; an existing file is overwritten.
    const QString path = ADir + "/" + AName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(AData) != AData.size())
        throw std::runtime_error("cannot write test file");
    return path;
}

QByteArray ReadFile(const QString& APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read test file");
    return file.readAll();
}

QString AudioDataFile(const QString& AName)
{
    // QM_TEST_DATA_DIR is a string literal joined to "/audio/" at compile time.
    return QStringLiteral(QM_TEST_DATA_DIR "/audio/") + AName;
}

} // namespace qmtest
