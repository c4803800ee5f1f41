#pragma once

#include "engine/ExportSettings.h"
#include "rtl/EnumNames.h"
#include "rtl/Metrics.h"
#include "rtl/Translation.h"
#include "rtl/TypedSet.h"
#include "rtl/XML.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The per-user files beside the profiles: "Options.xml" holds what the user sets in
// the options dialog, "Settings.xml" what the program remembers by itself (window
// places, history, export settings). Both live in the user data folder.
//
// Loading reads into the objects as far as the file goes. A file that cannot be
// read or parsed, or holds a value that does not convert, raises EQmError naming
// it, after it has been renamed to "<name>.damaged" so that the next save does not
// destroy what the user may still want from it. Saving writes a new file beside the
// old one and renames it over it, so a failed save keeps the old file; it raises
// EQmError naming the file.
//
// Threads: the user-interface thread only.

/// The exclusion lists that can apply to a listing.
enum TActiveExcl { aexPaths, aexNames, aexExts };
inline constexpr std::string_view TActiveExclNames[] = {"aexPaths", "aexNames", "aexExts"};
constexpr std::span<const std::string_view> EnumNames(TActiveExcl)
{
    return TActiveExclNames;
}
static_assert(EnumNamesAreSound<TActiveExcl>());
using TActiveExcls = TSet<TActiveExcl>;

/// The state of the main window as stored.
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
inline constexpr std::string_view TWindowStateNames[] = {"wsNormal", "wsMinimized", "wsMaximized"};
constexpr std::span<const std::string_view> EnumNames(TWindowState)
{
    return TWindowStateNames;
}
static_assert(EnumNamesAreSound<TWindowState>());

/// Where the main window opens: centred on the screen, or where the window system
/// puts it, with the stored bounds applied on top.
enum TWindowPosition { poScreenCenter, poDefaultPosOnly };

/// True when something stands at the name; a missing file, or a missing folder on
/// the way, answers false, any other failure true (reading then says what is wrong).
[[nodiscard]] bool UserFileIsThere(const QString& fileName);

/// Parses one of the user's XML files and hands its root element to `read`. On any
/// failure (unreadable, not well-formed, a value that does not convert) raises
/// EQmError naming the file; with keepDamaged the file is first renamed to
/// "<name>.damaged" and the message says so. What `read` set before the failure
/// stays.
void ReadUserFile(const QString& fileName, const std::function<void(pugi::xml_node root)>& read,
                  bool keepDamaged = true);

/// Writes the document atomically (folders made, the old file kept on failure);
/// raises EQmError naming the file when that fails.
void WriteUserFile(const pugi::xml_document& document, const QString& fileName);

/// The current user's data folder: the XDG data home, taken from the environment's
/// bytes (XDG_DATA_HOME when it is an absolute path, else HOME + "/.local/share"),
/// followed by "Quillmere/". Read anew on every call; ends with "/".
[[nodiscard]] QString UserDataFolder();

/// The program options of the options dialog.
class TOptions : public TPersistent {
public:
    /// Defaults: the system's language, millimetres, nothing excluded.
    TOptions();

    /// The file's version as last read.
    [[nodiscard]] int Version() const { return FVersion; }
    void SetVersion(int AValue) { FVersion = AValue; }
    [[nodiscard]] TLanguageType LanguageType() const { return FLanguageType; }
    void SetLanguageType(TLanguageType AValue) { FLanguageType = AValue; }
    /// The user has confirmed a language in the options dialog.
    [[nodiscard]] bool LanguageChosen() const { return FLanguageChosen; }
    void SetLanguageChosen(bool AValue) { FLanguageChosen = AValue; }
    [[nodiscard]] TActiveExcls ActiveExcls() const { return FActiveExcls; }
    void SetActiveExcls(const TActiveExcls& AValue) { FActiveExcls = AValue; }
    /// The exclusion lists as the options dialog stores them (Base64 of the list text).
    [[nodiscard]] const QString& ExclPaths() const { return FExclPaths; }
    void SetExclPaths(const QString& AValue) { FExclPaths = AValue; }
    [[nodiscard]] const QString& ExclNames() const { return FExclNames; }
    void SetExclNames(const QString& AValue) { FExclNames = AValue; }
    [[nodiscard]] const QString& ExclExts() const { return FExclExts; }
    void SetExclExts(const QString& AValue) { FExclExts = AValue; }
    [[nodiscard]] TTypeUnit TypeUnit() const { return FTypeUnit; }
    void SetTypeUnit(TTypeUnit AValue) { FTypeUnit = AValue; }
    [[nodiscard]] bool CheckForUpdates() const { return FCheckForUpdates; }
    void SetCheckForUpdates(bool AValue) { FCheckForUpdates = AValue; }

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

    /// The user data folder followed by "Options.xml".
    [[nodiscard]] static QString FileName();
    /// Reads the file when it exists; nothing changes when it does not.
    void Load();
    /// Writes the file, with version 1.
    void Save() const;

private:
    int FVersion = 0;
    TLanguageType FLanguageType;
    bool FLanguageChosen = false;
    TActiveExcls FActiveExcls;
    QString FExclPaths;
    QString FExclNames;
    QString FExclExts;
    TTypeUnit FTypeUnit = typMillimeter;
    bool FCheckForUpdates = false;
};

/// The place and size of one window or panel in screen pixels, as the user
/// interface collects them before a save and applies them after a load. A value
/// that was never stored is none: the window keeps its designed value. Each window
/// stores only the values it has (the side panel only its width).
class TWindowPlace : public TPersistent {
public:
    [[nodiscard]] std::optional<int> Left() const { return FLeft; }
    void SetLeft(std::optional<int> AValue) { FLeft = AValue; }
    [[nodiscard]] std::optional<int> Top() const { return FTop; }
    void SetTop(std::optional<int> AValue) { FTop = AValue; }
    [[nodiscard]] std::optional<int> Width() const { return FWidth; }
    void SetWidth(std::optional<int> AValue) { FWidth = AValue; }
    [[nodiscard]] std::optional<int> Height() const { return FHeight; }
    void SetHeight(std::optional<int> AValue) { FHeight = AValue; }
    [[nodiscard]] std::optional<TWindowState> WindowState() const { return FWindowState; }
    void SetWindowState(std::optional<TWindowState> AValue) { FWindowState = AValue; }

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    std::optional<int> FLeft;
    std::optional<int> FTop;
    std::optional<int> FWidth;
    std::optional<int> FHeight;
    std::optional<TWindowState> FWindowState;
};

/// What the program remembers by itself between runs.
class TSettings : public TPersistent {
public:
    /// Defaults; the export settings follow the options' language, with "Quillmere"
    /// as RTF creator and PDF producer. Creates the folders of LastFolderSelPath and
    /// LastProfilePath (the user data folder's "Folder selection" and "Profiles")
    /// with their parents.
    TSettings();
    ~TSettings() override;
    TSettings(const TSettings&) = delete;
    TSettings& operator=(const TSettings&) = delete;

    [[nodiscard]] int LastUpdateCheck() const { return FLastUpdateCheck; }
    void SetLastUpdateCheck(int AValue) { FLastUpdateCheck = AValue; }
    /// The newest version the automatic update check has announced.
    [[nodiscard]] const QString& LastReportedVersion() const { return FLastReportedVersion; }
    void SetLastReportedVersion(const QString& AValue) { FLastReportedVersion = AValue; }
    /// Last folder of the folder-selection-list dialogs.
    [[nodiscard]] const QString& LastFolderSelPath() const { return FLastFolderSelPath; }
    void SetLastFolderSelPath(const QString& AValue) { FLastFolderSelPath = AValue; }
    /// Folder of the last profile chosen in a profile dialog.
    [[nodiscard]] const QString& LastProfilePath() const { return FLastProfilePath; }
    void SetLastProfilePath(const QString& AValue) { FLastProfilePath = AValue; }
    /// The report is rebuilt after every change.
    [[nodiscard]] bool RealtimePreview() const { return FRealtimePreview; }
    void SetRealtimePreview(bool AValue) { FRealtimePreview = AValue; }

    /// The settings of every export format, stored with the others.
    [[nodiscard]] TFRExport& FrExport() { return *FFrExport; }
    [[nodiscard]] const TFRExport& FrExport() const { return *FFrExport; }

    /// Window places: the main window (bounds and state), the update-information
    /// window (width, height), the main window's left side panel (width) and its
    /// filter panel (height).
    [[nodiscard]] TWindowPlace& MainWindow() { return FMainWindow; }
    [[nodiscard]] TWindowPlace& UpdateInfoWindow() { return FUpdateInfoWindow; }
    [[nodiscard]] TWindowPlace& LeftSideBar() { return FLeftSideBar; }
    [[nodiscard]] TWindowPlace& Filter() { return FFilter; }
    /// Where the main window opens; set by Load.
    [[nodiscard]] TWindowPosition MainWindowPosition() const { return FMainWindowPosition; }

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

    /// The user data folder followed by "Settings.xml".
    [[nodiscard]] static QString FileName();
    /// Without a file the main window opens centred and nothing else changes.
    /// Otherwise it opens at the default position with the stored values on top: a
    /// maximised window keeps its designed bounds, a minimised one opens normal.
    /// Tells the receivers 2038 (settings loaded) after the file was read.
    void Load();
    /// Writes the file with the current values.
    void Save() const;

private:
    int FLastUpdateCheck = 400;
    QString FLastReportedVersion = QStringLiteral("0.0.0");
    QString FLastFolderSelPath;
    QString FLastProfilePath;
    std::unique_ptr<TFRExport> FFrExport;
    bool FRealtimePreview = true;
    TWindowPlace FMainWindow;
    TWindowPlace FUpdateInfoWindow;
    TWindowPlace FLeftSideBar;
    TWindowPlace FFilter;
    TWindowPosition FMainWindowPosition = poScreenCenter;
};

/// The process-wide options and settings (see ProcessObjects), made with defaults;
/// the start-up loads them and the shutdown saves them.
[[nodiscard]] TOptions& Options();
[[nodiscard]] TSettings& Settings();
void InitUser();
void FinalizeUser();
