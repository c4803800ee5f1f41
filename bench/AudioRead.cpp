// Reading tags and bit rate of 2,000 MP3 files as encoders and taggers write them
// (an ID3v2.3 tag with the usual text frames and a cover, a Xing/LAME header in the
// first frame, an ID3v1 tag), one thread, warm cache: files per second, and the
// ratio against exiftool -fast -n -csv over the same files in the same run. Both
// sides are warmed up once and timed best of five. Goal: 10,000 files/s.
#include "engine/ProcessObjects.h"
#include "fileprops/MetaAudio.h"

#include "MediaFixtures.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

using namespace benchmedia;

constexpr int FileCount = 2000;
constexpr int Rounds = 5;

// Every file once; the files whose title and bit rate were read.
int ReadAll(const QStringList& AFiles)
{
    int complete = 0;
    for (const QString& path : AFiles) {
        TAudioInfo info;
        info.LoadFromFile(path);
        complete += info.HasTagInfo() && info.Bitrate() == u"128" && !info.Title().isEmpty();
    }
    return complete;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;

    TTempRoot root("qm-audio");
    const QByteArray cover = PhotoJpeg(120, 120);
    QStringList files;
    for (int i = 0; i < FileCount; ++i) {
        const QString path = root.QPath() + QString("/song%1.mp3").arg(i, 4, 10, QChar('0'));
        if (!WriteBytes(path.toStdString(), TaggedMp3(i, cover))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        files << path;
    }

    int complete = 0;
    const double ours = FileCount / BestOf(Rounds, [&] { complete = ReadAll(files); });
    std::printf("AudioRead: %d MP3s (Xing/LAME, ID3v2.3 and ID3v1), %d read completely; warm-up + best of %d "
                "each side\n",
                FileCount, complete, Rounds);
    std::printf("AudioRead: Quillmere  %10.0f files/s (goal: 10000)\n", ours);
    if (HaveExiftool()) {
        const QStringList args{"-fast", "-n", "-csv", "-q", root.QPath()};
        const double theirs = FileCount / BestOf(Rounds, [&] { RunExiftool(args); });
        std::printf("AudioRead: exiftool   %10.0f files/s (-fast -n -csv)\n", theirs);
        std::printf("AudioRead: ratio      %10.1f x exiftool\n", ours / theirs);
    } else {
        std::printf("AudioRead: exiftool not found, no ratio\n");
    }
    return 0;
}
