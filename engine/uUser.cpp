/*
 * Loads and saves the user's options and settings as XML files in a per-user data folder, and
 * holds the process-wide TOptions and TSettings objects. Each class lists its stored properties in
 * a table of names, getters, setters and codecs; Load and Save read or write named subsets of them
 * under fixed elements. ReadUserFile turns load failures into EQmError with a translated message
 * and can move the damaged file aside, while WriteUserFile saves through
 * SaveXmlDocumentAtomically. InitUser must run before Options() or Settings() is used, since both
 * dereference the pointers it sets.
 */
#include "engine/uUser.h"

#include "engine/uMessages.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace {

// %s1 and %s2 are the places Translate fills; InitUser registers these three texts with the
// language manager.
const char* const InvalidValueText = "Die Datei \"%s1\" enthält einen ungültigen Wert (%s2).";
const char* const KeptText = "Sie wurde als \"%s1\" aufbewahrt.";
const char* const CannotSaveText = "Die Datei \"%s1\" konnte nicht gespeichert werden: %s2";

// These are the options stored under "General", in the order they are saved; Version is left out
// because it lives under "Info".
const QStringList GeneralOptions{"LanguageType", "LanguageChosen", "ActiveExcls", "ExclPaths",
                                 "ExclNames",    "ExclExts",       "TypeUnit",    "CheckForUpdates"};
const QStringList HistorySettings{"LastUpdateCheck", "LastReportedVersion", "LastFolderSelPath",
                                  "LastProfilePath"};
// WindowState is kept out of this list so that Load can skip the bounds of a maximised window and
// Save can append it after them.
const QStringList MainWindowBounds{"Left", "Top", "Width", "Height"};
const QStringList WidthAndHeight{"Width", "Height"};

/// One settings object of the export settings: where it lies under "Export" and
/// which of its properties are stored there, in order.
struct TExportPart {
    const char* Element;
    const char* SubElement; // none: the part is the element itself
    TPersistent& (*Object)(TFRExport&);
    QStringList Names;
};

// Three parts share the "PDF" element, each with its own sub-element; Save reuses an element
// already appended, so all three end up under one "PDF".
const TExportPart ExportParts[] = {
    {"CSV",
     nullptr,
     [](TFRExport& e) -> TPersistent& { return e.CSVInfo(); },
     {"DelimType", "Delimiter", "ForcedQuotes"}},
    {"PDF",
     "Description",
     [](TFRExport& e) -> TPersistent& { return e.PdfInfo().Description(); },
     {"Creator", "Keywords", "Subject", "Title", "Producer"}},
    {"PDF",
     "Display",
     [](TFRExport& e) -> TPersistent& { return e.PdfInfo().Display(); },
     {"FitWindow", "CenterWindow", "HideMenubar", "HideToolbar", "HideWindowUI"}},
    {"PDF",
     "OtherSettings",
     [](TFRExport& e) -> TPersistent& { return e.PdfInfo().OtherSettings(); },
     {"Compressed"}},
    {"XLS",
     nullptr,
     [](TFRExport& e) -> TPersistent& { return e.XLSInfo(); },
     {"ExportStyles", "GridLines", "PageBreaks"}},
    {"HTML",
     nullptr,
     [](TFRExport& e) -> TPersistent& { return e.HTMLInfo(); },
     {"Centered", "ExportStyles"}},
    {"XML", nullptr, [](TFRExport& e) -> TPersistent& { return e.XMLInfo(); }, {"ExportStyles"}},
    {"RTF",
     nullptr,
     [](TFRExport& e) -> TPersistent& { return e.RTFInfo(); },
     {"SuppressHeadersFooters", "ExportPageBreaks", "Creator"}},
};

pugi::xml_node ExportPartElement(pugi::xml_node exportElement, const TExportPart& part)
{
    const pugi::xml_node element = exportElement.child(part.Element);
    // A missing child gives an empty pugi node, which is passed on as it is.
    return part.SubElement ? element.child(part.SubElement) : element;
}

// These are null until InitUser runs and again after FinalizeUser.
std::unique_ptr<TOptions> gOptions;
std::unique_ptr<TSettings> gSettings;

/// Moves a file that could not be read out of the way of the next save; the
/// sentence that says where it went, or nothing when it could not be moved.
QString KeepDamagedFile(const QString& fileName)
{
    const QString kept = fileName + QStringLiteral(".damaged");
    // The ".damaged" name is fixed; on POSIX, rename replaces a file already kept under it.
    if (std::rename(EncodeFileName(fileName).constData(), EncodeFileName(kept).constData()) != 0)
        return {};
    // The leading space lets the sentence be appended straight to the reason.
    return u' ' + Translate(QString::fromUtf8(KeptText), DisplayFileName(kept));
}

QByteArray HomeFolder()
{
    // HOME comes first; the password database is asked only when it is unset or empty, and the
    // result may still be empty.
    QByteArray home = qgetenv("HOME");
    if (home.isEmpty()) {
        if (const passwd* entry = ::getpwuid(::getuid()))
            home = entry->pw_dir;
    }
    return home;
}

} // namespace

bool UserFileIsThere(const QString& fileName)
{
    TFileStat st;
    // Any error other than a missing path counts as present, so an unreadable file still goes to
    // ReadUserFile and its failure is reported instead of being skipped.
    const int err = TryStatPath(fileName, st, lpFollow);
    return err != ENOENT && err != ENOTDIR;
}

void ReadUserFile(const QString& fileName, const std::function<void(pugi::xml_node root)>& read,
                  bool keepDamaged)
{
    // The kind stays ekUnknown for conversion errors; only EQmError brings its own.
    TErrorKind kind = ekUnknown;
    QString reason;
    try {
        pugi::xml_document document;
        LoadXmlDocument(fileName, document);
        // The callback runs inside the try, so conversion errors raised while reading properties
        // get the invalid-value message too.
        read(document.document_element());
        return;
    } catch (const EConvertError& e) {
        reason = Translate(QString::fromUtf8(InvalidValueText), DisplayFileName(fileName), e.Message());
    } catch (const EQmError& e) {
        kind = e.Kind();
        reason = e.Message();
    }
    // Exceptions of other types pass through unchanged; with keepDamaged, the reason gains the
    // sentence about where the file went, or nothing when it could not be moved.
    throw EQmError(kind, keepDamaged ? reason + KeepDamagedFile(fileName) : reason);
}

void WriteUserFile(const pugi::xml_document& document, const QString& fileName)
{
    QString reason;
    if (!SaveXmlDocumentAtomically(document, fileName, &reason))
        throw EQmError(ekUnknown,
                       Translate(QString::fromUtf8(CannotSaveText), DisplayFileName(fileName), reason));
}

QString UserDataFolder()
{
    // The environment's bytes, not QStandardPaths: it turns a byte of the data home
    // that is not UTF-8 into U+FFFD, and the folder would be another one.
    QByteArray base = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME is used only when it is absolute; unset, empty or relative, it falls back. For
    // example, with HOME "/home/u" the result is "/home/u/.local/share/Quillmere/".
    if (!base.startsWith('/'))
        base = HomeFolder() + "/.local/share";
    if (!base.endsWith('/'))
        base += '/';
    return DecodeFileName(base) + QStringLiteral("Quillmere/");
}

// --- TOptions ---

TOptions::TOptions() : FLanguageType(TLanguageManager::GetSystemLanguageType()) {}

const TPropertyTable& TOptions::PublishedProperties() const
{
    // The table is built once on the first call and shared by every instance.
    static const TPropertyTable table{
        Published<TOptions>(QStringLiteral("Version"), &TOptions::Version, &TOptions::SetVersion, IntCodec()),
        Published<TOptions>(QStringLiteral("LanguageType"), &TOptions::LanguageType,
                            &TOptions::SetLanguageType, EnumCodec<TLanguageType>()),
        Published<TOptions>(QStringLiteral("LanguageChosen"), &TOptions::LanguageChosen,
                            &TOptions::SetLanguageChosen, BoolCodec()),
        Published<TOptions>(QStringLiteral("ActiveExcls"), &TOptions::ActiveExcls, &TOptions::SetActiveExcls,
                            SetCodec<TActiveExcl>()),
        Published<TOptions>(QStringLiteral("ExclPaths"), &TOptions::ExclPaths, &TOptions::SetExclPaths,
                            StringCodec()),
        Published<TOptions>(QStringLiteral("ExclNames"), &TOptions::ExclNames, &TOptions::SetExclNames,
                            StringCodec()),
        Published<TOptions>(QStringLiteral("ExclExts"), &TOptions::ExclExts, &TOptions::SetExclExts,
                            StringCodec()),
        Published<TOptions>(QStringLiteral("TypeUnit"), &TOptions::TypeUnit, &TOptions::SetTypeUnit,
                            EnumCodec<TTypeUnit>()),
        Published<TOptions>(QStringLiteral("CheckForUpdates"), &TOptions::CheckForUpdates,
                            &TOptions::SetCheckForUpdates, BoolCodec()),
    };
    return table;
}

QString TOptions::FileName()
{
    return UserDataFolder() + QStringLiteral("Options.xml");
}

void TOptions::Load()
{
    const QString fileName = FileName();
    // With no file, the options keep the values the constructor gave, such as the system language.
    if (!UserFileIsThere(fileName))
        return;
    ReadUserFile(fileName, [this](pugi::xml_node root) {
        LoadProperty(root.child("Info"), *this, QStringLiteral("Version"));
        LoadProperties(root.child("General"), *this, GeneralOptions);
    });
}

void TOptions::Save() const
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Options");
    // The version is always written as "1", whatever the Version property holds.
    root.append_child("Info").append_child("Version").text().set("1");
    SaveProperties(root.append_child("General"), *this, GeneralOptions);
    WriteUserFile(document, FileName());
}

// --- TWindowPlace ---

const TPropertyTable& TWindowPlace::PublishedProperties() const
{
    // Each place is optional, so a value missing from the file can stay unset.
    static const TPropertyTable table{
        Published<TWindowPlace>(QStringLiteral("Left"), &TWindowPlace::Left, &TWindowPlace::SetLeft,
                                OptionalCodec(IntCodec())),
        Published<TWindowPlace>(QStringLiteral("Top"), &TWindowPlace::Top, &TWindowPlace::SetTop,
                                OptionalCodec(IntCodec())),
        Published<TWindowPlace>(QStringLiteral("Width"), &TWindowPlace::Width, &TWindowPlace::SetWidth,
                                OptionalCodec(IntCodec())),
        Published<TWindowPlace>(QStringLiteral("Height"), &TWindowPlace::Height, &TWindowPlace::SetHeight,
                                OptionalCodec(IntCodec())),
        Published<TWindowPlace>(QStringLiteral("WindowState"), &TWindowPlace::WindowState,
                                &TWindowPlace::SetWindowState, OptionalCodec(EnumCodec<TWindowState>())),
    };
    return table;
}

// --- TSettings ---

TSettings::TSettings()
    : FLastFolderSelPath(UserDataFolder() + QStringLiteral("Folder selection")),
      FLastProfilePath(UserDataFolder() + QStringLiteral("Profiles")),
      FFrExport(std::make_unique<TFRExport>(Options().LanguageType()))
{
    // These defaults are set before Load, so a creator or producer stored under "Export" overrides
    // them.
    FFrExport->RTFInfo().SetCreator(QStringLiteral("Quillmere"));
    FFrExport->PdfInfo().Description().SetProducer(QStringLiteral("Quillmere"));
    // A folder that cannot be made now is made by the first save, or reported then.
    (void)MakeFolders(FLastFolderSelPath);
    (void)MakeFolders(FLastProfilePath);
}

TSettings::~TSettings() = default;

const TPropertyTable& TSettings::PublishedProperties() const
{
    static const TPropertyTable table{
        Published<TSettings>(QStringLiteral("LastUpdateCheck"), &TSettings::LastUpdateCheck,
                             &TSettings::SetLastUpdateCheck, IntCodec()),
        Published<TSettings>(QStringLiteral("LastReportedVersion"), &TSettings::LastReportedVersion,
                             &TSettings::SetLastReportedVersion, StringCodec()),
        Published<TSettings>(QStringLiteral("LastFolderSelPath"), &TSettings::LastFolderSelPath,
                             &TSettings::SetLastFolderSelPath, StringCodec()),
        Published<TSettings>(QStringLiteral("LastProfilePath"), &TSettings::LastProfilePath,
                             &TSettings::SetLastProfilePath, StringCodec()),
        Published<TSettings>(QStringLiteral("RealtimePreview"), &TSettings::RealtimePreview,
                             &TSettings::SetRealtimePreview, BoolCodec()),
    };
    return table;
}

QString TSettings::FileName()
{
    return UserDataFolder() + QStringLiteral("Settings.xml");
}

void TSettings::Load()
{
    const QString fileName = FileName();
    // Without a settings file the main window is centred on the screen; with one, only the default
    // position is used.
    if (!UserFileIsThere(fileName)) {
        FMainWindowPosition = poScreenCenter;
        return;
    }
    FMainWindowPosition = poDefaultPosOnly;
    ReadUserFile(fileName, [this](pugi::xml_node root) {
        if (const pugi::xml_node places = root.child("PositionsAndDimensions")) {
            if (const pugi::xml_node main = places.child("MainWindow")) {
                // The presence of WindowState is checked from the raw element before loading, so a
                // default state still lets the stored bounds load.
                const bool stateStored = !ReadTextElement(main.child("WindowState")).isEmpty();
                LoadProperty(main, FMainWindow, QStringLiteral("WindowState"));
                // A window stored as minimised is brought back as normal.
                if (FMainWindow.WindowState() == wsMinimized)
                    FMainWindow.SetWindowState(wsNormal);
                // A maximised window keeps its designed bounds for when it is restored.
                if (!(stateStored && FMainWindow.WindowState() == wsMaximized))
                    LoadProperties(main, FMainWindow, MainWindowBounds);
            }
            // Missing elements give empty nodes here, which leave those windows' values as they
            // are.
            LoadProperties(places.child("UpdateInfoWindow"), FUpdateInfoWindow, WidthAndHeight);
            LoadProperty(places.child("LeftSideBar"), FLeftSideBar, QStringLiteral("Width"));
            LoadProperty(places.child("Filter"), FFilter, QStringLiteral("Height"));
        }
        LoadProperty(root.child("General"), *this, QStringLiteral("RealtimePreview"));
        LoadProperties(root.child("History"), *this, HistorySettings);
        // A missing part (no "PDF", say) leaves its settings as they are.
        if (const pugi::xml_node exportElement = root.child("Export")) {
            for (const TExportPart& part : ExportParts)
                LoadProperties(ExportPartElement(exportElement, part), part.Object(*FFrExport), part.Names);
        }
    });
    // The message goes out only after a successful read: a missing file returns early, and a
    // failed read throws first.
    Messenger().InformReceivers(msgSettingsLoaded);
}

void TSettings::Save() const
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Settings");
    pugi::xml_node places = root.append_child("PositionsAndDimensions");
    // WindowState is written after the four bounds, in the same element.
    SaveProperties(places.append_child("MainWindow"), FMainWindow,
                   MainWindowBounds + QStringList{"WindowState"});
    SaveProperties(places.append_child("UpdateInfoWindow"), FUpdateInfoWindow, WidthAndHeight);
    SaveProperty(places.append_child("LeftSideBar"), FLeftSideBar, QStringLiteral("Width"));
    SaveProperty(places.append_child("Filter"), FFilter, QStringLiteral("Height"));
    SaveProperty(root.append_child("General"), *this, QStringLiteral("RealtimePreview"));
    SaveProperties(root.append_child("History"), *this, HistorySettings);
    pugi::xml_node exportElement = root.append_child("Export");
    for (const TExportPart& part : ExportParts) {
        // A part whose element was already appended by an earlier part reuses it instead of adding
        // a second one.
        pugi::xml_node element = exportElement.child(part.Element);
        if (!element)
            element = exportElement.append_child(part.Element);
        if (part.SubElement)
            element = element.append_child(part.SubElement);
        SaveProperties(element, part.Object(*FFrExport), part.Names);
    }
    WriteUserFile(document, FileName());
}

// --- process-wide objects ---

TOptions& Options()
{
    // These accessors have no null check; they are valid only between InitUser and FinalizeUser.
    return *gOptions;
}

TSettings& Settings()
{
    return *gSettings;
}

void InitUser()
{
    LanguageManager().Add({QString::fromUtf8(InvalidValueText), QString::fromUtf8(KeptText),
                           QString::fromUtf8(CannotSaveText)});
    // The options are made first because the TSettings constructor reads Options() for the export
    // language.
    gOptions = std::make_unique<TOptions>();
    gSettings = std::make_unique<TSettings>();
}

void FinalizeUser()
{
    // They are released in the reverse order of creation, settings first.
    gSettings.reset();
    gOptions.reset();
}
