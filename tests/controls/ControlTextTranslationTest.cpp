/*
 * Tests how control texts are recorded, translated and harvested. A fixture builds a form tree of
 * widgets, menus, a pager page, an embedded sub-form and a data module, and hands its roots to the
 * translation code through the roots provider. It also swaps in a fresh language manager that has
 * the real control-text hooks. Tests read control names into the manager's control dictionary, or
 * load a generated XML table that maps each German text to "EN " plus that text. They then switch
 * languages and compare every shown text, or harvest design texts and check which of them are kept
 * out. The process-wide manager is saved in SetUp and restored in TearDown, so no test sees
 * another's dictionaries.
 */
#include "controls/ControlTextTranslation.h"

#include "controls/KIVCollapsePanel.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KivHints.h"
#include "platform/widgets/TabPager.h"
#include "rtl/Translation.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Gives gtest a readable, quoted form of QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

/// The inner edit of the test composite.
class TTestCompositeEdit : public QLineEdit, public IControlPart {
public:
    using QLineEdit::QLineEdit;
};

/// A composite control with a caption and one inner part under a fixed name.
class TTestComposite : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    // The inner edit is a child named "Edit", and that name is what puts its placeholder under the
    // key frmMain.cmpSize.Edit.TextHint in the recording test.
    explicit TTestComposite(QWidget* parent) : QWidget(parent), FEdit(new TTestCompositeEdit(this))
    {
        FEdit->setObjectName(QStringLiteral("Edit"));
    }
    // Reader and writer of the Caption property declared above; the recording test expects this
    // property's value under frmMain.cmpSize.Caption.
    [[nodiscard]] QString Caption() const { return FCaption; }
    void SetCaption(const QString& value) { FCaption = value; }
    [[nodiscard]] QLineEdit* Edit() const { return FEdit; }

private:
    QString FCaption;
    QLineEdit* FEdit;
};

// Creates a T as a Qt child of parent, so the parent frees it, and sets the object name that
// becomes a path segment in the expected keys.
template <typename T> T* Named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

/// A main form with a panel of controls, a combo box, a tree view, a menu, the
/// drop-down button, the collapse panel and the link label, a pager page, a host with
/// an embedded second form, and a data module.
struct TFormTree {
    // Only Form and DataModule are owned here; every other pointer is a Qt child under one of them
    // and dies with it.
    std::unique_ptr<QWidget> Form;
    std::unique_ptr<QObject> DataModule;
    QWidget* SubForm = nullptr;
    QGroupBox* Panel = nullptr;
    QLabel* Label = nullptr;
    QCheckBox* Check = nullptr;
    QLineEdit* Edit = nullptr;
    TTestComposite* Composite = nullptr;
    QComboBox* Combo = nullptr;
    QTreeWidget* Tree = nullptr;
    QMenu* Menu = nullptr;
    QAction* MenuOpen = nullptr;
    QAction* MenuMore = nullptr;
    QAction* MenuExport = nullptr;
    TKIVDropDownButton* DropDown = nullptr;
    TKIVCollapsePanel* Collapse = nullptr;
    QLabel* CollapseLabel = nullptr;
    TBasicLabel* LinkLabel = nullptr;
    TabPagerPage* Page = nullptr;
    QLabel* PageLabel = nullptr;
    QCheckBox* PageCheck = nullptr;
    QWidget* Host = nullptr;
    QLabel* SubLabel = nullptr;
    QAction* ModuleAction = nullptr;

    TFormTree()
    {
        Form = std::make_unique<QWidget>();
        Form->setObjectName(QStringLiteral("frmMain"));
        Form->setWindowTitle(QStringLiteral("Testfenster Haupt"));

        // Controls placed on the panel are still recorded directly under the form, as
        // frmMain.lblWidth, not frmMain.grpOptions.lblWidth.
        Panel = Named<QGroupBox>(Form.get(), "grpOptions");
        Panel->setTitle(QStringLiteral("Druckwahl Gruppe"));
        Panel->setToolTip(QStringLiteral("Hinweis zur Druckwahl"));
        Label = Named<QLabel>(Panel, "lblWidth");
        Label->setText(QStringLiteral("Breite des Blattes:"));
        Check = Named<QCheckBox>(Panel, "chkDuplex");
        Check->setText(QStringLiteral("Beidseitig drucken"));
        // The tooltip equals the object name: it is recorded as frmMain.chkDuplex.Hint, but the
        // harvest test expects it to stay out of the German dictionary.
        Check->setToolTip(QStringLiteral("chkDuplex"));
        Edit = Named<QLineEdit>(Panel, "edtName");
        // The edit's content is neither recorded nor translated; only its placeholder is, under
        // the suffix TextHint.
        Edit->setText(QStringLiteral("Inhalt des Feldes"));
        Edit->setPlaceholderText(QStringLiteral("Namen eingeben"));
        Composite = Named<TTestComposite>(Panel, "cmpSize");
        Composite->SetCaption(QStringLiteral("Größe wählen"));
        Composite->Edit()->setPlaceholderText(QStringLiteral("Wert eingeben"));

        Combo = Named<QComboBox>(Form.get(), "cbxUnit");
        Combo->addItems({QStringLiteral("Zentimeter"), QStringLiteral("Zoll"), QStringLiteral("Punkte")});
        // Index 1 is checked after each language switch to show that the selection survives the
        // item texts being replaced.
        Combo->setCurrentIndex(1);
        Tree = Named<QTreeWidget>(Form.get(), "lvwColumns");
        Tree->setHeaderLabels({QStringLiteral("Spaltenname"), QStringLiteral("Spaltenbreite")});

        Menu = Named<QMenu>(Form.get(), "pmMain");
        // Menu items are keyed under the menu's name; miExport, two levels deep, is still
        // frmMain.pmMain.miExport and not under pmMore.
        MenuOpen = Menu->addAction(QStringLiteral("Öffnen der Liste"));
        MenuOpen->setObjectName(QStringLiteral("miOpen"));
        Menu->addSeparator();
        QMenu* more = Menu->addMenu(QStringLiteral("Weitere Wege"));
        more->setObjectName(QStringLiteral("pmMore"));
        // The sub-menu's own caption lives on its menu action, which is what gets the name miMore.
        MenuMore = more->menuAction();
        MenuMore->setObjectName(QStringLiteral("miMore"));
        MenuExport = more->addAction(QStringLiteral("Exportieren als Datei"));
        MenuExport->setObjectName(QStringLiteral("miExport"));

        DropDown = Named<TKIVDropDownButton>(Form.get(), "ddbSort");
        // The drop-down button's caption lives in its caption settings and is recorded with no
        // suffix, as frmMain.ddbSort.
        DropDown->CaptionSettings().SetAllowChange(false);
        DropDown->CaptionSettings().SetCaption(QStringLiteral("Sortieren nach"));
        Collapse = Named<TKIVCollapsePanel>(Form.get(), "cpDetails");
        Collapse->SetCaption(QStringLiteral("Weitere Angaben"));
        CollapseLabel = Named<QLabel>(Collapse, "lblDetails");
        CollapseLabel->setText(QStringLiteral("Angabe im Klappfeld"));
        // The link label has both a Caption and a caption-settings text; only Caption is recorded
        // and translated, and the harvest test expects "Nicht die Beschriftung" to stay out.
        LinkLabel = Named<TBasicLabel>(Form.get(), "lblLink");
        LinkLabel->SetCaption(QStringLiteral("Verknüpfung wählen"));
        LinkLabel->CaptionSettings().SetCaption(QStringLiteral("Nicht die Beschriftung"));

        auto* pager = Named<TabPager>(Form.get(), "pgrPages");
        // The page is created without a parent and handed to the pager; its caption is recorded as
        // frmMain.tabGeneral.Caption.
        Page = new TabPagerPage(QStringLiteral("Allgemeine Seite"));
        Page->setObjectName(QStringLiteral("tabGeneral"));
        pager->addPage(Page);
        PageLabel = Named<QLabel>(Page, "lblPage");
        PageLabel->setText(QStringLiteral("Seitentext"));
        PageCheck = Named<QCheckBox>(Page, "chkPage");
        PageCheck->setText(QStringLiteral("Seitenwahl"));

        // A plain widget with no text of its own; the failed-translation test points a recorded
        // Caption key at it.
        Host = Named<QWidget>(Form.get(), "pnlHost");
        SubForm = Named<QWidget>(Host, "frmSub");
        SubForm->setWindowTitle(QStringLiteral("Unterformular Titel"));
        SubLabel = Named<QLabel>(SubForm, "lblSub");
        SubLabel->setText(QStringLiteral("Text im Unterformular"));

        // The data module is a bare QObject root; the tests expect its action's text to be neither
        // translated nor harvested.
        DataModule = std::make_unique<QObject>();
        DataModule->setObjectName(QStringLiteral("dmMain"));
        ModuleAction = new QAction(QStringLiteral("Drucken im Modul"), DataModule.get());
        ModuleAction->setObjectName(QStringLiteral("actPrint"));
    }

    // SubForm sits under Host but is also listed as a root of its own, and its texts are recorded
    // under frmSub rather than under frmMain.
    [[nodiscard]] TControlRoots Roots() const { return {Form.get(), SubForm, DataModule.get()}; }

    /// Every translatable text the tree shows, by a name for the messages.
    [[nodiscard]] std::map<std::string, QString> Shown() const
    {
        // Serves both as the snapshot compared before and after switches and as the source of
        // German texts for the table; the keys only label failure messages.
        return {
            {"form caption", Form->windowTitle()},
            {"panel title", Panel->title()},
            {"panel hint", Panel->toolTip()},
            {"label", Label->text()},
            {"check box", Check->text()},
            {"edit text hint", Edit->placeholderText()},
            {"composite caption", Composite->Caption()},
            {"composite part text hint", Composite->Edit()->placeholderText()},
            {"combo item 0", Combo->itemText(0)},
            {"combo item 1", Combo->itemText(1)},
            {"combo item 2", Combo->itemText(2)},
            {"column 0", Tree->headerItem()->text(0)},
            {"column 1", Tree->headerItem()->text(1)},
            {"menu item", MenuOpen->text()},
            {"sub-menu item", MenuMore->text()},
            {"item two levels deep", MenuExport->text()},
            {"drop-down button caption", DropDown->CaptionSettings().Caption()},
            {"collapse panel caption", Collapse->Caption()},
            {"label in collapse panel", CollapseLabel->text()},
            {"link label caption", LinkLabel->Caption()},
            {"page caption", Page->caption()},
            {"page check box", PageCheck->text()},
            {"embedded form caption", SubForm->windowTitle()},
            {"embedded form label", SubLabel->text()},
        };
    }
};

// Derives each expected English text from its German one, e.g. "Zoll" becomes "EN Zoll", so no
// second list of texts is needed.
QString English(const QString& german)
{
    return QStringLiteral("EN ") + german;
}

/// Writes a translation table that gives each German text its English text.
QString WriteTable(const QTemporaryDir& dir, const QStringList& germanTexts)
{
    // Each German text becomes one Item with its lngDe text and the derived lngEn text.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Translation>\n");
    for (const QString& de : germanTexts)
        xml += QStringLiteral("<Item><lngDe>%1</lngDe><lngEn>%2</lngEn></Item>\n").arg(de, English(de));
    xml += QStringLiteral("</Translation>\n");
    // The file name is fixed, so a second call in the same test overwrites the first table.
    const QString path = dir.filePath(QStringLiteral("languages.xml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml.toUtf8());
    return path;
}

/// A fresh translation manager for each test, the real hooks and the test tree as
/// the application's roots; the process-wide manager is restored afterwards.
class ControlTextTranslationTest : public ::testing::Test {
protected:
    // The process-wide manager is copied out before being replaced by a default one, so loaded
    // tables and recorded names never leak between tests.
    void SetUp() override
    {
        FSaved = LanguageManager();
        LanguageManager() = TLanguageManager();
        LanguageManager().SetControlTextHooks(ControlTextHooks());
        // The provider captures this and returns the fixture tree's roots; TearDown clears it
        // before FTree is destroyed.
        SetControlRootsProvider([this] { return FTree.Roots(); });
        // ASSERT in SetUp stops the test before its body runs if the temporary folder could not be
        // made.
        ASSERT_TRUE(FDir.isValid());
    }
    void TearDown() override
    {
        SetControlRootsProvider({});
        LanguageManager() = FSaved;
    }

    /// The German texts the tree shows, all of them in the table but AMissing.
    [[nodiscard]] QStringList GermanTexts(const QString& AMissing = QString()) const
    {
        QStringList texts;
        for (const auto& [name, text] : FTree.Shown())
            if (text != AMissing)
                texts.append(text);
        return texts;
    }

    // FTree is declared first, so it is built before SetUp installs the provider that refers to
    // it.
    TFormTree FTree;
    QTemporaryDir FDir;
    TLanguageManager FSaved;
};

TEST_F(ControlTextTranslationTest, RecordsTextsUnderOwnershipPaths)
{
    // With no argument, every root given by the provider is walked.
    ReadControlNames();

    std::map<QString, QString> recorded;
    // Empty values are skipped here and checked separately below, so the map compare covers only
    // texts that are actually shown.
    for (auto it = LanguageManager().CtrlDict().cbegin(); it != LanguageManager().CtrlDict().cend(); ++it)
        if (!it.value().isEmpty())
            recorded.emplace(it.key(), it.value());
    const std::map<QString, QString> expected = {
        {"frmMain.Caption", "Testfenster Haupt"},
        {"frmMain.grpOptions.Caption", "Druckwahl Gruppe"},
        {"frmMain.grpOptions.Hint", "Hinweis zur Druckwahl"},
        {"frmMain.lblWidth", "Breite des Blattes:"},
        {"frmMain.chkDuplex.Caption", "Beidseitig drucken"},
        {"frmMain.chkDuplex.Hint", "chkDuplex"},
        {"frmMain.edtName.TextHint", "Namen eingeben"},
        {"frmMain.cmpSize.Caption", "Größe wählen"},
        {"frmMain.cmpSize.Edit.TextHint", "Wert eingeben"},
        {"frmMain.cbxUnit.Items0", "Zentimeter"},
        {"frmMain.cbxUnit.Items1", "Zoll"},
        {"frmMain.cbxUnit.Items2", "Punkte"},
        {"frmMain.lvwColumns.Columns0", "Spaltenname"},
        {"frmMain.lvwColumns.Columns1", "Spaltenbreite"},
        {"frmMain.pmMain.miOpen", "Öffnen der Liste"},
        {"frmMain.pmMain.miMore", "Weitere Wege"},
        {"frmMain.pmMain.miExport", "Exportieren als Datei"},
        {"frmMain.ddbSort", "Sortieren nach"},
        {"frmMain.cpDetails", "Weitere Angaben"},
        {"frmMain.lblDetails", "Angabe im Klappfeld"},
        {"frmMain.lblLink.Caption", "Verknüpfung wählen"},
        {"frmMain.tabGeneral.Caption", "Allgemeine Seite"},
        {"frmMain.lblPage", "Seitentext"},
        {"frmMain.chkPage.Caption", "Seitenwahl"},
        {"frmSub.Caption", "Unterformular Titel"},
        {"frmSub.lblSub", "Text im Unterformular"},
    };
    EXPECT_EQ(recorded, expected);
    // An empty text is recorded too: the form's hint. The collapse panel's header is
    // its inner part, not a control of the form.
    EXPECT_TRUE(LanguageManager().CtrlDict().contains(QStringLiteral("frmMain.Hint")));
    EXPECT_FALSE(LanguageManager().CtrlDict().contains(QStringLiteral("frmMain.Header.Hint")));
}

TEST_F(ControlTextTranslationTest, WalksOneControlUnderItsOwnName)
{
    // Given one control, the keys start with that control's own name rather than the form's.
    ReadControlNames(FTree.Panel);

    const QStringList keys = LanguageManager().CtrlDict().keys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString>{QStringLiteral("grpOptions.Caption"), QStringLiteral("grpOptions.Hint")}));
}

TEST_F(ControlTextTranslationTest, LanguageSwitchTranslatesAndRestoresEveryText)
{
    // The table lists every shown text, so every text has an English version.
    LanguageManager().Load(WriteTable(FDir, GermanTexts()));
    const std::map<std::string, QString> german = FTree.Shown();
    // The spies are attached before both switches, so the zero counts at the end cover the switch
    // to English and the switch back.
    QSignalSpy indexSpy(FTree.Combo, &QComboBox::currentIndexChanged);
    QSignalSpy textSpy(FTree.Combo, &QComboBox::currentTextChanged);

    LanguageManager().SetLanguage(lngEn);

    // Each text must be exactly "EN " plus the German text captured before the switch, e.g. "combo
    // item 1" goes from "Zoll" to "EN Zoll".
    for (const auto& [name, text] : FTree.Shown())
        EXPECT_EQ(text, English(german.at(name))) << name;
    EXPECT_EQ(FTree.Combo->currentIndex(), 1);
    EXPECT_EQ(FTree.Edit->text(), QStringLiteral("Inhalt des Feldes"));
    EXPECT_EQ(FTree.ModuleAction->text(), QStringLiteral("Drucken im Modul"));

    // A text set in code after the table was read gives way to the design text.
    FTree.Label->setText(QStringLiteral("Status aus dem Code"));
    LanguageManager().SetLanguage(lngDe);

    // The label's code text was replaced by its design text, so the whole tree again equals the
    // German snapshot.
    EXPECT_EQ(FTree.Shown(), german);
    EXPECT_EQ(FTree.Combo->currentIndex(), 1);
    EXPECT_EQ(indexSpy.count(), 0);
    EXPECT_EQ(textSpy.count(), 0);
}

/// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
public:
    // Only counts paint events; returning false lets every event reach the button as usual.
    int Count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

TEST_F(ControlTextTranslationTest, DropDownButtonShowsItsTranslatedCaption)
{
    LanguageManager().Load(WriteTable(FDir, GermanTexts()));
    // Clear of the other controls, which all sit at the form's corner.
    FTree.Form->resize(640, 480);
    FTree.DropDown->move(500, 400);
    FTree.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FTree.Form.get()));
    // Flushes the paints of the first show before the filter is installed, so only paints after
    // the switch are counted.
    QCoreApplication::processEvents();
    TPaintCounter paints;
    FTree.DropDown->installEventFilter(&paints);

    LanguageManager().SetLanguage(lngEn);
    QCoreApplication::processEvents();

    EXPECT_EQ(FTree.DropDown->CaptionSettings().Caption(), English(QStringLiteral("Sortieren nach")));
    // The caption change must trigger at least one repaint of the shown button, not merely update
    // the stored value.
    EXPECT_GT(paints.Count, 0);
}

TEST_F(ControlTextTranslationTest, TextWithoutTranslationOrPropertyStaysAsItIs)
{
    // "Seitentext" is left out of the table, so the page label has no English text.
    LanguageManager().Load(WriteTable(FDir, GermanTexts(QStringLiteral("Seitentext"))));
    // A recorded key for a text the plain host panel does not have.
    LanguageManager().CtrlDict().insert(QStringLiteral("frmMain.pnlHost.Caption"), QStringLiteral("Zoll"));

    // The walk must pass over the untranslated label and the key with no matching property, and
    // still translate the page check box after them.
    LanguageManager().SetLanguage(lngEn);

    EXPECT_EQ(FTree.PageLabel->text(), QStringLiteral("Seitentext"));
    // The key's German value "Zoll" has an English text, yet nothing is written, because the plain
    // widget has no caption property.
    EXPECT_EQ(FTree.Host->windowTitle(), QString());
    EXPECT_EQ(FTree.PageCheck->text(), English(QStringLiteral("Seitenwahl")));
}

TEST_F(ControlTextTranslationTest, MissingOrDamagedTableRecordsNothing)
{
    // An empty content means the second file is removed and never written (a missing table); the
    // other content is a cut-off XML document.
    for (const QByteArray& content : {QByteArray(), QByteArray("<Translation><Item><lngDe>Zoll</lng")}) {
        SCOPED_TRACE(content.constData());
        // The dictionaries hold English texts, read while no walker was installed.
        LanguageManager() = TLanguageManager();
        LanguageManager().Load(WriteTable(FDir, GermanTexts()));
        LanguageManager().SetControlTextHooks(ControlTextHooks());
        const QString path = FDir.filePath(QStringLiteral("second.xml"));
        // Removed first in every pass so that a file written in an earlier pass cannot be read as
        // the missing one.
        QFile::remove(path);
        if (!content.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const std::map<std::string, QString> german = FTree.Shown();

        // Loading the missing or damaged file must leave the control dictionary empty, and the
        // switch must leave every shown text unchanged.
        LanguageManager().Load(path);
        LanguageManager().SetLanguage(lngEn);

        EXPECT_TRUE(LanguageManager().CtrlDict().isEmpty());
        EXPECT_EQ(FTree.Shown(), german);
        // Returns the manager to German before the next pass replaces it.
        LanguageManager().SetLanguage(lngDe);
    }
}

TEST_F(ControlTextTranslationTest, HarvestRegistersTextsButNotThoseOfContainersOrNames)
{
    // Adds the tree's design texts to the German dictionary, without any table being loaded.
    AddControlProperties();

    // A reference into the manager's German dictionary, read after the harvest.
    const QHash<QString, QString>& german = LanguageManager().Dict(lngDe);
    for (const char* text :
         {"Testfenster Haupt", "Breite des Blattes:", "Beidseitig drucken", "Namen eingeben", "Wert eingeben",
          "Zentimeter", "Zoll", "Punkte", "Spaltenname", "Spaltenbreite", "Öffnen der Liste", "Weitere Wege",
          "Exportieren als Datei", "Allgemeine Seite", "Seitentext", "Seitenwahl", "Unterformular Titel",
          "Text im Unterformular"})
        EXPECT_TRUE(german.contains(QString::fromUtf8(text))) << text;
    // A panel with child controls (the composite with its part is one) keeps its
    // caption and hint out; a hint equal to the name, the text of an edit and the
    // data module's texts are not harvested; the link label is no drop-down button.
    for (const char* text : {"Druckwahl Gruppe", "Hinweis zur Druckwahl", "Größe wählen", "chkDuplex",
                             "Inhalt des Feldes", "Drucken im Modul", "Nicht die Beschriftung"})
        EXPECT_FALSE(german.contains(QString::fromUtf8(text))) << text;
}

TEST_F(ControlTextTranslationTest, HarvestedTextsAreRestoredWithoutTable)
{
    // A table that lists only the label: the harvest makes the other design texts
    // known German texts, so a switch back to German restores them.
    LanguageManager().Load(WriteTable(FDir, {QStringLiteral("Breite des Blattes:")}));
    // The switch to English happens before the harvest, so the harvest runs while English is the
    // current language.
    LanguageManager().SetLanguage(lngEn);
    AddControlProperties();
    // Both texts are changed in code after the harvest, so any restore must come from recorded
    // design texts.
    FTree.Check->setText(QStringLiteral("Gesetzt im Code"));
    FTree.Panel->setTitle(QStringLiteral("Gesetzt im Code"));

    LanguageManager().SetLanguage(lngDe);

    // The check box text is known as German only through the harvest, and the switch back still
    // restores it.
    EXPECT_EQ(FTree.Check->text(), QStringLiteral("Beidseitig drucken"));
    // The panel's title is recorded but neither harvested nor listed.
    EXPECT_EQ(FTree.Panel->title(), QStringLiteral("Gesetzt im Code"));
}

TEST_F(ControlTextTranslationTest, PathProblemsNameUnnamedAndSharedPaths)
{
    // The tree as built has a unique, non-empty path for every control.
    EXPECT_EQ(ControlPathProblems(FTree.Roots()), QStringList());

    struct TCase {
        const char* Name;
        std::function<void(TFormTree&)> Spoil;
        QStringList Expected;
    };
    const std::vector<TCase> cases = {
        {"two unnamed labels",
         [](TFormTree& tree) {
             // Both labels have an empty name and so share the path "frmMain.", which is reported
             // once.
             new QLabel(QStringLiteral("Erstes"), tree.Panel);
             new QLabel(QStringLiteral("Zweites"), tree.Page);
         },
         {QStringLiteral("frmMain.")}},
        {"one name on two panels",
         [](TFormTree& tree) {
             // Paths skip the parent panel or page, so these two labels collide as
             // frmMain.lblTwin.
             Named<QLabel>(tree.Panel, "lblTwin")->setText(QStringLiteral("Erstes"));
             Named<QLabel>(tree.Page, "lblTwin")->setText(QStringLiteral("Zweites"));
         },
         {QStringLiteral("frmMain.lblTwin")}},
        {"unnamed menu item",
         [](TFormTree& tree) { tree.Menu->addAction(QStringLiteral("Ohne Namen")); },
         {QStringLiteral("frmMain.pmMain.")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case spoils a fresh tree of its own, so the cases do not add up; the fixture's
        // FTree is left untouched.
        TFormTree tree;
        c.Spoil(tree);
        EXPECT_EQ(ControlPathProblems(tree.Roots()), c.Expected);
    }
}

} // namespace

#include "ControlTextTranslationTest.moc"
