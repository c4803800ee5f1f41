/*
 * Checks how the user options and settings are named, located, saved, loaded and reported when
 * damaged. Tests that touch files first create a TDataHome, which points the global user data
 * folder into a fresh temporary tree. They then drive TOptions and TSettings through Save and Load
 * and read the written XML back with an independent XPath reader. ExportObjects lists the export
 * objects in one fixed order, so written and read objects can be paired by index, and
 * ChangeEveryExportSetting moves each of their properties away from its default. A message
 * receiver counts the settings-loaded notification to show when a load announces itself.
 */
#include "engine/uUser.h"

#include "engine/uMessages.h"
#include "rtl/FileNames.h"
#include "support/DataHome.h"
#include "support/TempTree.h"
#include "support/XmlLint.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using qmtest::TDataHome;

/// Counts notification 2038 while it lives.
class TSettingsLoadedCounter : public IReceiveMessages {
public:
    // Registering in the constructor and unregistering in the destructor ties counting to the
    // object's scope, so a test creates the counter just before the Load whose announcement it
    // wants to see.
    TSettingsLoadedCounter() { Messenger().AddReceiver(this); }
    ~TSettingsLoadedCounter() override { Messenger().RemoveReceiver(this); }
    // Adds one per settings-loaded message and ignores every other message.
    void OnMessage(const TMsgInfo& AMsg) override { Count += AMsg.Msg == msgSettingsLoaded ? 1 : 0; }
    int Count = 0;
};

using qmtest::XPath;

void ExpectFileHolds(const QString& fileName, const QByteArray& part)
{
    QFile file(fileName);
    // ASSERT_TRUE inside a void helper leaves only this helper on failure; the calling test goes
    // on with its next check.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    const QByteArray content = file.readAll();
    // Compares raw bytes, so the expected part must match the file's exact spelling, including
    // element tags.
    EXPECT_TRUE(content.contains(part)) << content.toStdString();
}

/// Every settings object under the export settings.
std::vector<TPersistent*> ExportObjects(TFRExport& e)
{
    // The order of this list is the pairing key: the round-trip test indexes the written and the
    // read lists with the same i, so both calls must give the objects in the same order.
    return {&e.CSVInfo(),           &e.PdfInfo().Description(),
            &e.PdfInfo().Display(), &e.PdfInfo().OtherSettings(),
            &e.XLSInfo(),           &e.HTMLInfo(),
            &e.XMLInfo(),           &e.RTFInfo()};
}

/// Gives every export setting a value other than its default.
void ChangeEveryExportSetting(TFRExport& e)
{
    // A value that stays at its default would pass a round trip even if it were never written, so
    // every published property of every export object is changed.
    for (TPersistent* object : ExportObjects(e)) {
        for (const TPropertyInfo& p : object->PublishedProperties()) {
            const QString text = object->GetPropertyText(p.Name);
            // Booleans are recognised only by their current text, so any property whose text is
            // True or False is flipped.
            if (text == "True" || text == "False")
                object->SetPropertyText(p.Name, text == "True" ? "False" : "True");
            else if (p.Name == "DelimType")
                object->SetPropertyText(p.Name, "cdtOther");
            else if (p.Name == "Delimiter")
                object->SetPropertyText(p.Name, "|");
            else
                object->SetPropertyText(p.Name, "Wert <&> " + p.Name);
        }
    }
}

TEST(uUserTest, NameTablesSpellTheStoredNames)
{
    // The enumerator passed in serves only to name its type. The lambda walks ordinals 0 to count
    // − 1, checks that each name maps back to the same value, and collects the names in ordinal
    // order.
    const auto names = [](auto member) {
        QStringList out;
        for (std::size_t i = 0; i < EnumCount<decltype(member)>(); ++i) {
            const auto value = *EnumFromOrdinal<decltype(member)>(i);
            EXPECT_EQ(EnumFromName<decltype(member)>(EnumToName(value)), value);
            out << EnumToName(value);
        }
        return out;
    };
    EXPECT_EQ(names(aexPaths), QStringList({"aexPaths", "aexNames", "aexExts"}));
    EXPECT_EQ(names(wsNormal), QStringList({"wsNormal", "wsMinimized", "wsMaximized"}));
    EXPECT_EQ(names(lngDe), QStringList({"lngDe", "lngEn"}));
    EXPECT_EQ(names(typNone),
              QStringList({"typNone", "typCentimeter", "typMillimeter", "typInch", "typPoint"}));
    // Set text lists members in enum order, whatever order they were given in: {aexExts, aexPaths}
    // becomes "aexPaths,aexExts".
    EXPECT_EQ((TActiveExcls{aexExts, aexPaths}).ToText(), "aexPaths,aexExts");
}

TEST(uUserTest, UserDataFolderKeepsEveryByteOfTheDataHome)
{
    // The data home's name holds a byte that is not valid UTF-8. Encoding UserDataFolder back to
    // bytes must give that byte unchanged, with the trailing slash the folder path carries.
    TDataHome home("da\xFFta");
    EXPECT_EQ(EncodeFileName(UserDataFolder()), home.Tree().Path("da\xFFta/Quillmere/"));
    const TSettings settings;
    // Once a TSettings exists, the program folder holds exactly the two subfolders and no files
    // yet.
    EXPECT_EQ(home.Tree().Names("da\xFFta/Quillmere"), QList<QByteArray>({"Folder selection", "Profiles"}));
    EXPECT_EQ(EncodeFileName(settings.LastProfilePath()), home.Tree().Path("da\xFFta/Quillmere/Profiles"));

    // Without an absolute data home: the home's ".local/share".
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.Tree().Path("h\xFE"));
    // An empty data home and a relative one both end in HOME/.local/share; only an absolute
    // XDG_DATA_HOME is used as given.
    for (const QByteArray& dataHome : {QByteArray(), QByteArray("relative/data")}) {
        qputenv("XDG_DATA_HOME", dataHome);
        EXPECT_EQ(EncodeFileName(UserDataFolder()), home.Tree().Path("h\xFE/.local/share/Quillmere/"));
    }
    qputenv("HOME", oldHome);
}

TEST(uUserTest, DefaultsWithoutFiles)
{
    TDataHome home;
    TOptions options;
    options.Load();
    // With no file read, Version stays 0. The round-trip test shows 1 after a save and a load.
    EXPECT_EQ(options.Version(), 0);
    EXPECT_EQ(options.LanguageType(), TLanguageManager::GetSystemLanguageType());
    EXPECT_FALSE(options.LanguageChosen());
    EXPECT_TRUE(options.ActiveExcls().Empty());
    EXPECT_EQ(options.ExclPaths(), "");
    EXPECT_EQ(options.TypeUnit(), typMillimeter);
    EXPECT_FALSE(options.CheckForUpdates());

    // Created before Load so it would see an announcement; a load that finds no file announces
    // nothing.
    TSettingsLoadedCounter loaded;
    TSettings settings;
    settings.Load();
    EXPECT_EQ(loaded.Count, 0);
    // The default without a file is poScreenCenter; any loaded settings file turns it into
    // poDefaultPosOnly, as the later tests show.
    EXPECT_EQ(settings.MainWindowPosition(), poScreenCenter);
    EXPECT_EQ(settings.LastUpdateCheck(), 400);
    EXPECT_EQ(settings.LastReportedVersion(), "0.0.0");
    EXPECT_EQ(settings.LastFolderSelPath(), UserDataFolder() + "Folder selection");
    EXPECT_EQ(settings.LastProfilePath(), UserDataFolder() + "Profiles");
    EXPECT_TRUE(settings.RealtimePreview());
    // Left() and WindowState() are optionals, and both stay empty until a file supplies them.
    EXPECT_FALSE(settings.MainWindow().Left());
    EXPECT_FALSE(settings.MainWindow().WindowState());
    // The folders exist from the first start on, the files only after a save.
    EXPECT_EQ(home.Tree().Names("data/Quillmere"), QList<QByteArray>({"Folder selection", "Profiles"}));
}

TEST(uUserTest, EveryValueSurvivesASaveAndALoad)
{
    TDataHome home;
    TOptions options;
    options.SetLanguageType(lngEn);
    options.SetLanguageChosen(true);
    options.SetActiveExcls({aexPaths, aexExts});
    // The exclusion lists are opaque text here. They are only compared as text after the load,
    // never interpreted.
    options.SetExclPaths("L3RtcA==");
    options.SetExclNames("Kg==");
    options.SetExclExts("LmJhaw==");
    options.SetTypeUnit(typInch);
    options.SetCheckForUpdates(true);
    options.Save();

    TSettings settings;
    settings.SetLastUpdateCheck(17);
    settings.SetLastReportedVersion("2.3.4");
    // A path with XML special characters and one with a non-ASCII letter check escaping and
    // encoding in the History section.
    settings.SetLastFolderSelPath("/srv/Listen <&>/");
    settings.SetLastProfilePath("/home/ä/Profile/");
    settings.SetRealtimePreview(false);
    settings.MainWindow().SetLeft(-8);
    settings.MainWindow().SetTop(20);
    settings.MainWindow().SetWidth(1280);
    settings.MainWindow().SetHeight(900);
    // Every main window bound and the state are set, so the loop over nested places below compares
    // filled values rather than empty optionals.
    settings.MainWindow().SetWindowState(wsNormal);
    settings.UpdateInfoWindow().SetWidth(500);
    settings.UpdateInfoWindow().SetHeight(300);
    settings.LeftSideBar().SetWidth(260);
    settings.Filter().SetHeight(140);
    // Changes every export property, so the export round trip below compares values that differ
    // from what a fresh TSettings would give.
    ChangeEveryExportSetting(settings.FrExport());
    settings.Save();

    // An independent reader sees the layout.
    const QString optionsFile = TOptions::FileName();
    const QString settingsFile = TSettings::FileName();
    // The file records version 1 although nothing set a version; the saver writes it.
    EXPECT_EQ(XPath(optionsFile, "/Options/Info/Version"), "1");
    EXPECT_EQ(XPath(optionsFile, "/Options/General/ActiveExcls"), "aexPaths,aexExts");
    EXPECT_EQ(XPath(optionsFile, "/Options/General/TypeUnit"), "typInch");
    EXPECT_EQ(XPath(optionsFile, "/Options/General/*[8]"), "True"); // CheckForUpdates, last of eight
    EXPECT_EQ(XPath(settingsFile, "/Settings/PositionsAndDimensions/MainWindow/Left"), "-8");
    EXPECT_EQ(XPath(settingsFile, "/Settings/PositionsAndDimensions/MainWindow/WindowState"), "wsNormal");
    EXPECT_EQ(XPath(settingsFile, "/Settings/PositionsAndDimensions/Filter/Height"), "140");
    EXPECT_EQ(XPath(settingsFile, "/Settings/General/RealtimePreview"), "False");
    EXPECT_EQ(XPath(settingsFile, "/Settings/History/LastFolderSelPath"), "/srv/Listen <&>/");
    EXPECT_EQ(XPath(settingsFile, "/Settings/History/LastProfilePath"), "/home/ä/Profile/");
    // Spot checks through the independent reader: the delimiter, a flipped PDF boolean and an
    // escaped free text all come back in their sections.
    EXPECT_EQ(XPath(settingsFile, "/Settings/Export/CSV/Delimiter"), "|");
    EXPECT_EQ(XPath(settingsFile, "/Settings/Export/PDF/Display/HideWindowUI"), "True");
    EXPECT_EQ(XPath(settingsFile, "/Settings/Export/RTF/Creator"), "Wert <&> Creator");

    TOptions readOptions;
    readOptions.Load();
    // Version is left out of the loop and checked on its own below, because the loaded object
    // reports the version read from the file.
    for (const TPropertyInfo& p : options.PublishedProperties()) {
        if (p.Name != "Version") {
            EXPECT_EQ(readOptions.GetPropertyText(p.Name), options.GetPropertyText(p.Name))
                << p.Name.toStdString();
        }
    }
    EXPECT_EQ(readOptions.Version(), 1);

    // A load that reads an existing file announces itself once, and the counter sees exactly that
    // one message.
    TSettingsLoadedCounter loaded;
    TSettings readSettings;
    readSettings.Load();
    EXPECT_EQ(loaded.Count, 1);
    // Loading a file switches the start position from poScreenCenter to poDefaultPosOnly.
    EXPECT_EQ(readSettings.MainWindowPosition(), poDefaultPosOnly);
    // Only the top-level published properties are compared here. The window and panel bounds live
    // in nested objects and are compared next.
    for (const TPropertyInfo& p : settings.PublishedProperties())
        EXPECT_EQ(readSettings.GetPropertyText(p.Name), settings.GetPropertyText(p.Name))
            << p.Name.toStdString();
    TSettings& a = settings;
    TSettings& b = readSettings;
    // Each entry is a pointer to a TSettings member function that returns one nested bounds
    // object; (a.*place)() calls it on the written object and (b.*place)() on the read one.
    for (auto place : {&TSettings::MainWindow, &TSettings::UpdateInfoWindow, &TSettings::LeftSideBar,
                       &TSettings::Filter}) {
        for (const TPropertyInfo& p : (a.*place)().PublishedProperties())
            EXPECT_EQ((b.*place)().GetPropertyText(p.Name), (a.*place)().GetPropertyText(p.Name))
                << p.Name.toStdString();
    }
    // Both lists come from the same helper, so index i names the same export object on each side.
    const std::vector<TPersistent*> written = ExportObjects(settings.FrExport());
    const std::vector<TPersistent*> read = ExportObjects(readSettings.FrExport());
    for (std::size_t i = 0; i < written.size(); ++i) {
        for (const TPropertyInfo& p : written[i]->PublishedProperties())
            EXPECT_EQ(read[i]->GetPropertyText(p.Name), written[i]->GetPropertyText(p.Name))
                << p.Name.toStdString();
    }
}

TEST(uUserTest, TheExportSettingsNameTheProgramAndKeepTheirLayout)
{
    TDataHome home;
    TSettings settings;
    // A fresh TSettings already names the program as RTF creator and PDF producer, before any
    // save.
    EXPECT_EQ(settings.FrExport().RTFInfo().Creator(), "Quillmere");
    EXPECT_EQ(settings.FrExport().PdfInfo().Description().Producer(), "Quillmere");
    settings.Save();
    const QString file = TSettings::FileName();
    EXPECT_EQ(XPath(file, "/Settings/Export/PDF/Description/Producer"), "Quillmere");
    EXPECT_EQ(XPath(file, "/Settings/Export/RTF/Creator"), "Quillmere");
    // Asks for the names of child elements 1 to 8 by position. Missing positions give empty
    // strings, which are removed, so the result lists up to eight child names in document order.
    const auto children = [&file](const QString& parent) {
        QStringList names;
        for (int i = 1; i <= 8; ++i)
            names << XPath(file, QStringLiteral("name(%1/*[%2])").arg(parent).arg(i));
        names.removeAll(QString());
        return names;
    };
    // Section order is part of the file layout; a reordered writer would fail here even if every
    // value still loaded.
    EXPECT_EQ(children("/Settings"), QStringList({"PositionsAndDimensions", "General", "History", "Export"}));
    EXPECT_EQ(children("/Settings/Export"), QStringList({"CSV", "PDF", "XLS", "HTML", "XML", "RTF"}));
    EXPECT_EQ(children("/Settings/Export/PDF"), QStringList({"Description", "Display", "OtherSettings"}));
    EXPECT_EQ(children("/Settings/Export/RTF"),
              QStringList({"SuppressHeadersFooters", "ExportPageBreaks", "Creator"}));
    // Positions inside PDF Description and Display are checked through their first child only.
    EXPECT_EQ(XPath(file, "name(/Settings/Export/PDF/Description/*[1])"), "Creator");
    EXPECT_EQ(XPath(file, "name(/Settings/Export/PDF/Display/*[1])"), "FitWindow");
}

TEST(uUserTest, AnExportPartMissingFromTheFileKeepsItsSettings)
{
    TDataHome home;
    home.Tree().MakeFolder("data/Quillmere");
    // The file holds only the RTF creator; the PDF section is missing altogether.
    home.Tree().MakeFile("data/Quillmere/Settings.xml",
                         "<Settings><Export><RTF><Creator>Ich</Creator></RTF></Export></Settings>");
    TSettings read;
    // Set before Load: a section missing from the file leaves the value already in memory alone
    // and does not put defaults back.
    read.FrExport().PdfInfo().Description().SetTitle("kept");
    read.Load();
    EXPECT_EQ(read.FrExport().RTFInfo().Creator(), "Ich");
    EXPECT_EQ(read.FrExport().PdfInfo().Description().Title(), "kept");
    // Producer was never set by the test, so it keeps the value the constructor gave it.
    EXPECT_EQ(read.FrExport().PdfInfo().Description().Producer(), "Quillmere");
}

TEST(uUserTest, TheMainWindowStateDecidesWhichBoundsApply)
{
    // Each case gives the places XML and the expected state, left bound and side-bar width after a
    // load. An empty optional means no value was taken from the file.
    struct TCase {
        const char* Places;
        std::optional<TWindowState> State;
        std::optional<int> Left;
        std::optional<int> SideBar;
    };
    const char* bounds = "<Left>10</Left><Top>20</Top><Width>800</Width><Height>600</Height>";
    const TCase cases[] = {
        // Maximised: the stored bounds stay unapplied for when the window is restored.
        {"<MainWindow>%1<WindowState>wsMaximized</WindowState></MainWindow>", wsMaximized, std::nullopt,
         std::nullopt},
        // Minimised opens normal, at the stored bounds.
        {"<MainWindow>%1<WindowState>wsMinimized</WindowState></MainWindow>", wsNormal, 10, std::nullopt},
        {"<MainWindow>%1<WindowState></WindowState></MainWindow>", std::nullopt, 10, std::nullopt},
        // No main window: only the side panel.
        {"<LeftSideBar><Width>333</Width></LeftSideBar>", std::nullopt, std::nullopt, 333},
    };
    for (const TCase& c : cases) {
        TDataHome home;
        // %1 in Places becomes the four bounds. The side-bar case has no placeholder, so its text
        // stays as written.
        const QString places = QString::fromUtf8(c.Places).arg(QString::fromUtf8(bounds));
        home.Tree().MakeFolder("data/Quillmere");
        home.Tree().MakeFile("data/Quillmere/Settings.xml", ("<Settings><PositionsAndDimensions>" + places +
                                                             "</PositionsAndDimensions></Settings>")
                                                                .toUtf8());
        TSettings settings;
        settings.Load();
        // Any settings file that loads gives poDefaultPosOnly, even one without a main window.
        EXPECT_EQ(settings.MainWindowPosition(), poDefaultPosOnly);
        EXPECT_EQ(settings.MainWindow().WindowState(), c.State) << c.Places;
        EXPECT_EQ(settings.MainWindow().Left(), c.Left) << c.Places;
        // Height comes from the same bounds as Left: 600 when Left is 10, and empty when the
        // bounds were not applied.
        EXPECT_EQ(settings.MainWindow().Height(), c.Left ? std::optional<int>(600) : std::nullopt)
            << c.Places;
        EXPECT_EQ(settings.LeftSideBar().Width(), c.SideBar) << c.Places;
    }
}

TEST(uUserTest, AFileFromANewerVersionLoads)
{
    TDataHome home;
    home.Tree().MakeFolder("data/Quillmere");
    // The file carries a higher version and elements this code does not know, such as Build, Cloud
    // and Theme, mixed in with known ones.
    home.Tree().MakeFile(
        "data/Quillmere/Options.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Options><Info><Version>3</Version><Build>77</Build></Info><Cloud><On>True</On></Cloud>"
        "<General><Theme>dark</Theme><TypeUnit>typPoint</TypeUnit><LanguageChosen>True</LanguageChosen>"
        "</General></Options>");
    TOptions options;
    options.Load();
    // The newer version number is kept as read, and the unknown elements around the known values
    // do not stop the reading.
    EXPECT_EQ(options.Version(), 3);
    EXPECT_EQ(options.TypeUnit(), typPoint);
    EXPECT_TRUE(options.LanguageChosen());
    EXPECT_EQ(home.Tree().Names("data/Quillmere"), QList<QByteArray>{"Options.xml"}); // not set aside
}

TEST(uUserTest, ADamagedFileIsReportedAndKept)
{
    // LanguageChosenRead says whether the True that stands before the fault was applied. A file
    // that is not well-formed, or empty, fails before any value is taken; a bad value fails after
    // the earlier ones were read.
    struct TCase {
        const char* Why;
        QByteArray Content;
        bool LanguageChosenRead; // a value before the fault
    };
    // typFurlong matches no TypeUnit name, and the bytes attribute "@@" cannot be decoded as
    // Base64.
    const TCase cases[] = {
        {"not well-formed", "<Options><General><LanguageChosen>True</LanguageChosen></Options>", false},
        {"value that does not convert",
         "<Options><General><LanguageChosen>True</LanguageChosen><TypeUnit>typFurlong</TypeUnit>"
         "<CheckForUpdates>True</CheckForUpdates></General></Options>",
         true},
        {"attribute that is not Base64",
         "<Options><General><LanguageChosen>True</LanguageChosen><ExclPaths bytes=\"@@\">x</ExclPaths>"
         "<CheckForUpdates>True</CheckForUpdates></General></Options>",
         true},
        {"empty file", "", false},
    };
    for (const TCase& c : cases) {
        TDataHome home;
        home.Tree().MakeFolder("data/Quillmere");
        home.Tree().MakeFile("data/Quillmere/Options.xml", c.Content);
        TOptions options;
        try {
            options.Load();
            // Reached only if Load returned normally, which every case here must not do.
            ADD_FAILURE() << c.Why;
        } catch (const EQmError& e) {
            // The message names both the damaged file and the copy it was moved to.
            EXPECT_TRUE(e.Message().contains(TOptions::FileName()))
                << c.Why << ": " << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(TOptions::FileName() + ".damaged")) << c.Why;
        }
        EXPECT_EQ(options.LanguageChosen(), c.LanguageChosenRead) << c.Why;
        // CheckForUpdates stands after the fault in every case that has it, so its default false
        // shows that reading stopped there.
        EXPECT_FALSE(options.CheckForUpdates()) << c.Why; // reading stopped at the fault
        // The set-aside copy holds the exact original bytes, the empty file included.
        EXPECT_EQ(home.Tree().Contents("data/Quillmere/Options.xml.damaged"), c.Content) << c.Why;

        // The save at exit writes a new file and leaves the damaged one alone.
        options.Save();
        EXPECT_EQ(home.Tree().Contents("data/Quillmere/Options.xml.damaged"), c.Content) << c.Why;
        TOptions again;
        // The new file holds what was read before the fault, so a fresh load gives LanguageChosen
        // true exactly in the cases that had read it.
        again.Load();
        EXPECT_EQ(again.LanguageChosen(), c.LanguageChosenRead) << c.Why;
    }
}

TEST(uUserTest, ADamagedSettingsFileIsKeptAndNotAnnounced)
{
    TDataHome home;
    home.Tree().MakeFolder("data/Quillmere");
    home.Tree().MakeFile("data/Quillmere/Settings.xml",
                         "<Settings><General><RealtimePreview>maybe</RealtimePreview>");
    TSettingsLoadedCounter loaded;
    TSettings settings;
    EXPECT_THROW(settings.Load(), EQmError);
    // A load that fails announces nothing, so receivers never act on half-read settings.
    EXPECT_EQ(loaded.Count, 0);
    // The damaged file was moved, so no Settings.xml remains beside the copy.
    EXPECT_EQ(home.Tree().Names("data/Quillmere"),
              QList<QByteArray>({"Folder selection", "Profiles", "Settings.xml.damaged"}));
}

// The whole message of a value that does not convert speaks the interface's
// language, the part that says what is wrong with the value too.
TEST(uUserTest, TheDamagedValueMessageSpeaksOneLanguage)
{
    // The language table is read from the source tree, since the messages compared below depend on
    // it.
    LanguageManager().Load(QM_SOURCE_DIR "/resources/languages.xml");
    for (const TLanguageType language : {lngDe, lngEn}) {
        LanguageManager().SetLanguage(language);
        TDataHome home;
        home.Tree().MakeFolder("data/Quillmere");
        home.Tree().MakeFile("data/Quillmere/Settings.xml",
                             "<Settings><PositionsAndDimensions><MainWindow>"
                             "<Left>2147483648</Left>"
                             "</MainWindow></PositionsAndDimensions></Settings>");
        const std::string file = TSettings::FileName().toStdString();
        // The whole message is compared, the converter's detail in parentheses included, so any
        // part left in the other language fails the check.
        const std::string expected =
            language == lngDe
                ? "Die Datei \"" + file +
                      "\" enthält einen ungültigen Wert ('2147483648' ist keine gültige Ganzzahl)."
                      " Sie wurde als \"" +
                      file + ".damaged\" aufbewahrt."
                : "The file \"" + file +
                      "\" holds an invalid value ('2147483648' is not a valid integer value)."
                      " It has been kept as \"" +
                      file + ".damaged\".";
        TSettings settings;
        try {
            settings.Load();
            ADD_FAILURE() << expected;
        } catch (const EQmError& e) {
            EXPECT_EQ(e.Message().toStdString(), expected);
        }
    }
    // The language manager is global, so the loop leaves it set to lngDe for the tests that
    // follow.
    LanguageManager().SetLanguage(lngDe);
}

TEST(uUserTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    TDataHome home;
    TOptions options;
    options.SetTypeUnit(typInch);
    options.Save();
    TSettings settings;
    settings.SetLastReportedVersion("1.0.0");
    settings.Save();

    options.SetTypeUnit(typPoint);
    settings.SetLastReportedVersion("9.9.9");
    // The failure is armed again before each save, so both the options save and the settings save
    // meet a failure of their own.
    const auto expectFailure = [](const std::function<void()>& save, const QString& fileName) {
        FailNextXmlSaveBeforeCommit();
        try {
            save();
            ADD_FAILURE() << fileName.toStdString();
        } catch (const EQmError& e) {
            EXPECT_TRUE(e.Message().contains(fileName)) << e.Message().toStdString();
        }
    };
    expectFailure([&] { options.Save(); }, TOptions::FileName());
    expectFailure([&] { settings.Save(); }, TSettings::FileName());
    // The old content is still there (typInch, 1.0.0), not the values set after the first save.
    ExpectFileHolds(TOptions::FileName(), "<TypeUnit>typInch</TypeUnit>");
    ExpectFileHolds(TSettings::FileName(), "<LastReportedVersion>1.0.0</LastReportedVersion>");
    // No temporary or partial file is left beside the old files after the failed commits.
    EXPECT_EQ(home.Tree().Names("data/Quillmere"),
              QList<QByteArray>({"Folder selection", "Options.xml", "Profiles", "Settings.xml"}));

    // A user data folder that cannot be made is reported, too.
    TDataHome blocked;
    // A plain file stands where the program folder should be made, so Save cannot create its
    // folder and throws.
    blocked.Tree().MakeFile("data/Quillmere", "a file in the way");
    TOptions other;
    EXPECT_THROW(other.Save(), EQmError);
}

TEST(uUserTest, StoredPathsKeepEveryByte)
{
    TDataHome home;
    // One path decodes a raw byte that is not valid UTF-8; the other holds a real U+FFFD
    // character. Both look the same as text.
    for (const QString& path :
         {DecodeFileName("/home/\xFF/Profile/"), QString::fromUtf8("/home/\xEF\xBF\xBD/Profile/")}) {
        TSettings settings;
        settings.SetLastProfilePath(path);
        settings.SetLastFolderSelPath(path + "Listen");
        settings.Save();
        // The file stays readable XML even with the raw byte in a stored path.
        EXPECT_NE(XPath(TSettings::FileName(), "/Settings"), "<invalid>");
        // The text is what a reader shows: U+FFFD for the byte.
        EXPECT_EQ(XPath(TSettings::FileName(), "/Settings/History/LastProfilePath"), DisplayFileName(path));

        TSettings read;
        read.Load();
        // The load gives back the exact string and bytes for each path, so the two paths stay
        // apart although the element text shows the same for both.
        EXPECT_EQ(read.LastProfilePath(), path);
        EXPECT_EQ(EncodeFileName(read.LastProfilePath()), EncodeFileName(path));
        EXPECT_EQ(read.LastFolderSelPath(), path + "Listen");
    }
}

} // namespace
