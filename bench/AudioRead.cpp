// Reading tags and bit rate of 2,000 MP3 files as encoders and taggers write them
// (an ID3v2.3 tag with the usual text frames and a cover, a Xing/LAME header in the
// first frame, an ID3v1 tag), one thread, warm cache, in this process: files per
// second, goal 10,000. Then the same folder through a whole process of ours against
// exiftool -fast2 over the same files, both printing the same columns, the two
// sides alternated.
#include "engine/ProcessObjects.h"
#include "fileprops/MetaAudio.h"

#include "ExiftoolReference.h"
#include "MediaFixtures.h"
#include "Sides.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

using namespace benchmedia;
using namespace bench;

constexpr int FileCount = 2000;
constexpr int Rounds = 5;
constexpr int ExiftoolRounds = 3; // exiftool takes seconds a round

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
    const QStringList arguments = app.arguments().mid(1);
    if (!arguments.isEmpty() && arguments[0] == ListValuesArgument)
        return ListValues(arguments.mid(1));
    if (!NoArguments(argc, argv))
        return 2;
    std::printf("AudioRead: load average %s\n", LoadAverage().c_str());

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
    const std::vector<TSide> read{
        {"Quillmere, in process", [&] { return TimeInProcess([&] { complete = ReadAll(files); }); }}};
    const std::vector<TSideTimes> times = Alternate(Rounds, read);
    std::printf(
        "AudioRead: %d MP3s (Xing/LAME, ID3v2.3 and ID3v1), %d read completely; one thread, warm cache\n",
        FileCount, complete);
    PrintSides("AudioRead", "files", FileCount, read, times);
    const double rate = FileCount / times[0].MinWall();
    std::printf("AudioRead: %.0f files/s (goal: 10000: %s)\n", rate, Verdict(rate >= 10000));
    CompareWithExiftool("AudioRead", root.Path(), FileCount, 1, ExiftoolRounds, 0);
    return complete == FileCount ? 0 : 1;
}
