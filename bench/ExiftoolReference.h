#pragma once

// exiftool as the reference for reading metadata, compared like with like: both
// sides run as whole processes over the same folder, and both read and print
// the same values, one line of tab-separated values per file. Our side is this
// benchmark program started again with ListValuesArgument: it scans the folder
// as the program does (with the given number of metadata readers) and prints
// every file's values of the columns below; exiftool runs with -fast2 and the
// tags that show those columns' values, as a table (-T, one line per file).

#include "engine/uIOInfo.h"
#include "engine/uSources.h"
#include "fileprops/FileProperties.h"

#include "Sides.h"

#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

/// A column and the exiftool tags that hold its value (a photo's and a song's
/// tags where they differ).
struct TColumnTags {
    TFileProperty Property;
    std::vector<const char*> Tags;
};

/// The general columns of a file and every metadata column.
inline const std::vector<TColumnTags>& ComparedColumns()
{
    static const std::vector<TColumnTags> columns{
        {sokName, {"FileName"}},
        {sokPath, {"Directory"}},
        {sokSize, {"FileSize"}},
        {sokModificationDate, {"FileModifyDate"}},
        {sokFileAttributes, {"FilePermissions"}},
        {sokExifDate, {"DateTimeOriginal"}},
        {sokExifCameraMake, {"Make"}},
        {sokExifCameraModel, {"Model"}},
        {sokExifImageWidth, {"ExifImageWidth"}},
        {sokExifImageHeight, {"ExifImageHeight"}},
        {sokExifXResolution, {"XResolution"}},
        {sokExifYResolution, {"YResolution"}},
        {sokExifFlashFired, {"Flash"}},
        {sokExifArtist, {"Artist"}},
        {sokExifImageDescription, {"ImageDescription"}},
        {sokExifUserComment, {"UserComment"}},
        {sokIptcObjectName, {"ObjectName"}},
        {sokIptcAuthor, {"By-line"}},
        {sokIptcCity, {"City"}},
        {sokIptcSublocation, {"Sub-location"}},
        {sokIptcProvince, {"Province-State"}},
        {sokIptcCountryCode, {"Country-PrimaryLocationCode"}},
        {sokIptcCountryName, {"Country-PrimaryLocationName"}},
        {sokIptcHeadline, {"Headline"}},
        {sokIptcProvider, {"Credit"}},
        {sokIptcSource, {"Source"}},
        {sokImageWidth, {"ImageWidth"}},
        {sokImageHeight, {"ImageHeight"}},
        {sokImageDpiX, {"XResolution"}},
        {sokImageDpiY, {"YResolution"}},
        {sokImageBitDepth, {"BitsPerSample"}},
        {sokAudioArtist, {"Artist"}},
        {sokAudioAlbum, {"Album"}},
        {sokAudioTitle, {"Title"}},
        {sokAudioYear, {"Year", "Date"}},
        {sokAudioComment, {"Comment"}},
        {sokAudioTrack, {"Track", "TrackNumber"}},
        {sokAudioGenre, {"Genre"}},
        {sokAudioBitrate, {"AudioBitrate"}},
    };
    return columns;
}

inline std::string ExiftoolPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiftool")).toStdString();
}

/// exiftool over the folder and its sub-folders, reading and printing the tags
/// of the compared columns (each tag once).
inline std::vector<std::string> ExiftoolCommand(const std::string& AFolder)
{
    std::vector<std::string> command{ExiftoolPath(), "-fast2", "-T", "-r"};
    std::vector<std::string> tags;
    for (const TColumnTags& column : ComparedColumns())
        for (const char* tag : column.Tags)
            if (std::find(tags.begin(), tags.end(), tag) == tags.end())
                tags.emplace_back(tag);
    for (const std::string& tag : tags)
        command.push_back("-" + tag);
    command.push_back(AFolder);
    return command;
}

/// The argument that makes a benchmark program list a folder's values.
inline constexpr const char* ListValuesArgument = "--list-values";

/// This program as our side of the comparison: scans the folder with the given
/// number of metadata readers (0: one per core) and prints the values.
inline std::vector<std::string> ListValuesCommand(const std::string& AFolder, int AReaders)
{
    return {ThisProgram(), ListValuesArgument, AFolder, std::to_string(AReaders)};
}

/// Our side, run in the process started with ListValuesCommand once the program
/// has started as usual: AArguments are what follows ListValuesArgument. Returns
/// the exit status.
inline int ListValues(const QStringList& AArguments)
{
    bool numeric = false;
    const int readers = AArguments.size() == 2 ? AArguments[1].toInt(&numeric) : 0;
    if (!numeric) {
        std::fprintf(stderr, "usage: %s FOLDER READERS\n", ListValuesArgument);
        return 2;
    }
    TIOReader errors;
    TSourceInfoRoot tree(errors);
    tree.SetMetadataReaders(readers);
    const std::atomic<bool> cancel{false};
    tree.AddFolderTree(AArguments[0], cancel);
    QString line;
    for (const auto& folder : tree.List())
        for (const auto& [key, file] : folder->ChildDict()) {
            line.clear();
            for (const TColumnTags& column : ComparedColumns()) {
                if (!line.isEmpty())
                    line += u'\t';
                line += file->GetData(column.Property);
            }
            line += u'\n';
            const QByteArray bytes = line.toUtf8();
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

/// Our side (a whole process with AReaders metadata readers) against exiftool
/// over the same folder of AFiles files, alternated for ARounds rounds; prints
/// both sides' times and the ratios, and the goal of at least AGoal times
/// exiftool's rate with its verdict (AGoal 0: none).
inline void CompareWithExiftool(const char* APrefix, const std::string& AFolder, int AFiles, int AReaders,
                                int ARounds, double AGoal)
{
    if (ExiftoolPath().empty()) {
        std::printf("%s: exiftool not found, no ratio\n", APrefix);
        return;
    }
    const std::vector<std::string> oursCommand = ListValuesCommand(AFolder, AReaders);
    const std::vector<std::string> theirsCommand = ExiftoolCommand(AFolder);
    // Both sides must print a line for every file, or they did not do the same
    // work; this run is each side's warm-up as well.
    for (const auto* command : {&oursCommand, &theirsCommand}) {
        const long lines = OutputLines(*command);
        if (lines != AFiles) {
            std::fprintf(stderr, "%s: %s printed %ld lines for %d files\n", APrefix, command->front().c_str(),
                         lines, AFiles);
            std::exit(1);
        }
    }
    const std::vector<TSide> sides{
        {"Quillmere process, " + std::to_string(AReaders) + (AReaders == 1 ? " reader" : " readers"),
         [&] { return TimeProcess(oursCommand); }},
        {"exiftool -fast2 -T -r", [&] { return TimeProcess(theirsCommand); }}};
    std::printf("%s: like with like: whole processes over the same %d files, printing the same %zu columns\n",
                APrefix, AFiles, ComparedColumns().size());
    const std::vector<TSideTimes> times = Alternate(ARounds, sides, false);
    PrintSides(APrefix, "files", AFiles, sides, times);
    const TSideTimes& ours = times[0];
    const TSideTimes& theirs = times[1];
    const double ratio = theirs.MinWall() / ours.MinWall();
    std::printf("%s: ratio x exiftool: wall min %.1f, median %.1f; processor min %.1f, median %.1f", APrefix,
                ratio, theirs.MedianWall() / ours.MedianWall(), theirs.MinProcessor() / ours.MinProcessor(),
                theirs.MedianProcessor() / ours.MedianProcessor());
    if (AGoal > 0)
        std::printf(" (goal: at least %.0f by wall min: %s)", AGoal, Verdict(ratio >= AGoal));
    std::printf("\n");
}

} // namespace bench
