#include "ui/uHintDisplay.h"

#include "controls/KIVLabel.h"
#include "engine/uActionHandler.h"
#include "engine/uSources.h"
#include "rtl/Translation.h"
#include "support/TempTree.h"

#include <QLabel>
#include <QMovie>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>

namespace {

constexpr TColor RestingColor = 0xAF9B87; // the status bar's description colour

/// A status line with the progress picture at (10, 5) and the description label,
/// and a display on an injected clock; Tick runs each timer that is enabled once
/// and moves the clock on by 50 ms.
struct TFixture {
    TFixture()
    {
        window.resize(600, 30);
        image.setGeometry(10, 5, 20, 16);
        label.setGeometry(40, 5, 400, 20);
        label.SetFontColor(RestingColor);
        window.show();
        display = std::make_unique<THintDisplay>(&image, &label, [this] { return now; });
    }
    ~TFixture() { ActionStates().SetActionToExecute({}); }

    void Tick()
    {
        if (display->TimerText().isActive())
            display->TimerTextTimer();
        if (display->TimerFade().isActive())
            display->TimerFadeTimer();
        now += 50;
    }
    /// Ticks for the given time, passing the hint at every tick (the mouse moving).
    void HoverFor(int64_t msecs, const QString& hint)
    {
        for (const int64_t end = now + msecs; now < end;) {
            display->SetNewHint(hint);
            Tick();
        }
    }
    void Dispatch(const QString& action)
    {
        ActionStates().SetActionToExecute(action);
        display->SetNewProgressEvent();
    }

    int64_t now = 1'000'000;
    QWidget window;
    QLabel image{&window};
    TKIVLabel label{&window};
    std::unique_ptr<THintDisplay> display;
};

TEST(uHintDisplayTest, CreationRegistersTextsAndHidesThePicture)
{
    TFixture f;
    for (const char* text : {"Daten werden eingelesen", "Vorgang wird abgebrochen",
                             "Inhalt: %s1 Ordner und %s2 Dateien", "Dateisymbole werden skaliert"})
        EXPECT_TRUE(LanguageManager().Dict(lngDe).contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(f.image.width(), 0);
    EXPECT_TRUE(f.display->TimerText().isActive());
    EXPECT_TRUE(f.display->TimerFade().isActive());
    ASSERT_NE(f.display->GifImage(), nullptr);
    EXPECT_TRUE(f.display->GifImage()->isValid()) << "the progress picture is missing";
    EXPECT_GT(f.display->GifImage()->frameCount(), 1);
    // The first ticks find nothing to show: the picture hides, the label fades out.
    for (int i = 0; i < 20; ++i)
        f.Tick();
    EXPECT_TRUE(f.image.isHidden());
    EXPECT_FALSE(f.label.isVisible());
    EXPECT_EQ(f.label.FontColor(), RestingColor);
    EXPECT_FALSE(f.display->TimerFade().isActive());
}

TEST(uHintDisplayTest, SameHintShowsForFiveSecondsOnly)
{
    TFixture f;
    const int64_t start = f.now;
    f.HoverFor(4950, "A");
    EXPECT_EQ(f.label.Caption(), "A");
    EXPECT_TRUE(f.display->TimerText().isActive());
    EXPECT_TRUE(f.label.isVisible());
    f.HoverFor(100, "A"); // the tick 5000 ms after the hint was set finds it over
    EXPECT_FALSE(f.display->TimerText().isActive());
    f.HoverFor(start + 10000 - f.now, "A");
    EXPECT_FALSE(f.label.isVisible());
    EXPECT_EQ(f.label.FontColor(), RestingColor);
}

TEST(uHintDisplayTest, HintAgainAfterNoHintShowsForFiveSecondsMore)
{
    TFixture f;
    f.HoverFor(3000, "A");
    f.HoverFor(1000, ""); // a control without a hint ends it at once
    EXPECT_FALSE(f.display->TimerText().isActive());
    const int64_t back = f.now;
    f.HoverFor(4950, "A");
    EXPECT_TRUE(f.display->TimerText().isActive());
    EXPECT_EQ(f.label.Caption(), "A");
    EXPECT_TRUE(f.label.isVisible());
    f.HoverFor(back + 5050 - f.now, "A");
    EXPECT_FALSE(f.display->TimerText().isActive());
}

TEST(uHintDisplayTest, ProgressTextWithTheCountsReadSoFar)
{
    qmtest::TTempTree tree;
    for (int folder = 1; folder <= 11; ++folder)
        tree.MakeFolder(QByteArray("d") + QByteArray::number(folder));
    for (int file = 0; file < 345; ++file)
        tree.MakeFile(QByteArray("d") + QByteArray::number(file % 11 + 1) + "/f" + QByteArray::number(file));
    SourceTree().Clear();
    std::atomic<bool> cancel{false};
    ASSERT_TRUE(SourceTree().AddFolderTree(QString::fromUtf8(tree.Root()), cancel));

    TFixture f;
    f.Dispatch(ActionStates().AddItems().Description());
    f.Tick();
    EXPECT_EQ(f.label.Caption(), "Daten werden eingelesen - Inhalt: 12 Ordner und 345 Dateien");
    EXPECT_TRUE(f.image.isVisibleTo(&f.window));
    EXPECT_EQ(f.image.width(), 56);
    EXPECT_EQ(f.label.x(), 10 + 56 + 7);
    EXPECT_EQ(f.display->GifImage()->state(), QMovie::Running);
    SourceTree().Clear();
    f.Tick();
    EXPECT_EQ(f.label.Caption(), "Daten werden eingelesen - Inhalt: 0 Ordner und 0 Dateien");
}

TEST(uHintDisplayTest, WhenReadingEndsTheLabelFadesOutWithTheFinalCounts)
{
    qmtest::TTempTree tree;
    tree.MakeFolder("a");
    tree.MakeFolder("b");
    for (const char* file : {"f1", "a/f2", "a/f3", "b/f4", "b/f5"})
        tree.MakeFile(file);
    // What the scheduler dispatches after the scan: the filter, or nothing.
    for (const char* next : {"UpdateFilter", ""}) {
        SCOPED_TRACE(next);
        SourceTree().Clear();
        TFixture f;
        f.Dispatch("AddItems");
        f.Tick();
        EXPECT_EQ(f.label.Caption().toStdString(),
                  "Daten werden eingelesen - Inhalt: 0 Ordner und 0 Dateien");
        // The scan reads the rest and ends before the next text tick.
        std::atomic<bool> cancel{false};
        ASSERT_TRUE(SourceTree().AddFolderTree(QString::fromUtf8(tree.Root()), cancel));
        f.Dispatch(next);
        // Every caption from the end of the scan until the label is gone.
        std::set<std::string> shown{f.label.Caption().toStdString()};
        for (int ticks = 0; f.label.isVisible() && ticks < 40; ++ticks) {
            f.Tick();
            shown.insert(f.label.Caption().toStdString());
        }
        EXPECT_EQ(shown, std::set<std::string>{"Daten werden eingelesen - Inhalt: 3 Ordner und 5 Dateien"});
        EXPECT_FALSE(f.label.isVisible());
    }
    SourceTree().Clear();
}

TEST(uHintDisplayTest, AHintShowingWhenReadingEndsStays)
{
    SourceTree().Clear();
    TFixture f;
    f.Dispatch("AddItems");
    f.HoverFor(100, "A");
    f.Dispatch("UpdateFilter");
    EXPECT_EQ(f.label.Caption(), "A");
}

TEST(uHintDisplayTest, ProgressTextsOfTheActions)
{
    struct Case {
        const char* action;
        const char* expected; // empty: nothing to show
    };
    const Case cases[] = {
        {"CancelAddItems", "Vorgang wird abgebrochen"},
        {"UpdateFileIcons", "Dateisymbole werden skaliert"},
        {"GenerateReport", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        TFixture f;
        f.Dispatch(c.action);
        EXPECT_EQ(f.display->ProgressText(), QString::fromUtf8(c.expected));
        EXPECT_EQ(f.display->ProgressType(), pgtStatic);
    }
}

TEST(uHintDisplayTest, HintDuringAScanReplacesTheProgressForFiveSeconds)
{
    TFixture f;
    f.Dispatch("CancelAddItems");
    f.HoverFor(1000, "");
    EXPECT_EQ(f.label.Caption(), "Vorgang wird abgebrochen");
    const int64_t hintStart = f.now;
    f.HoverFor(4950, "B");
    EXPECT_EQ(f.label.Caption(), "B");
    f.HoverFor(hintStart + 5000 - f.now + 50, "B");
    EXPECT_EQ(f.label.Caption(), "Vorgang wird abgebrochen");
    EXPECT_TRUE(f.display->TimerText().isActive());
}

TEST(uHintDisplayTest, AfterTheScanThePictureGoesAndTheLabelFadesOutWithin17Ticks)
{
    TFixture f;
    f.Dispatch("AddItems");
    for (int i = 0; i < 16; ++i)
        f.Tick();
    EXPECT_EQ(f.label.FontColor(), 0x0F0B07); // 16 darkening steps from $AF9B87
    EXPECT_TRUE(f.label.isVisible());

    f.Dispatch("");
    f.Tick(); // the text tick ends its timer; the fade turns back
    EXPECT_TRUE(f.image.isHidden());
    EXPECT_EQ(f.image.width(), 0);
    EXPECT_EQ(f.label.x(), 10 + 7);
    EXPECT_EQ(f.display->GifImage()->state(), QMovie::NotRunning);
    int ticks = 1;
    while (f.label.isVisible() && ticks < 40) {
        f.Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 17);
    EXPECT_EQ(f.label.FontColor(), RestingColor);
    EXPECT_FALSE(f.display->TimerFade().isActive());
}

TEST(uHintDisplayTest, WhatIsWrittenShowsBeforeHintAndProgressUntilItIsDone)
{
    TFixture f;
    f.Dispatch("CancelAddItems");
    f.display->SetWritingText(QStringLiteral("Bericht wird gespeichert: report.pdf"));
    f.HoverFor(1000, "B"); // the mouse over a control with a hint
    EXPECT_EQ(f.label.Caption(), "Bericht wird gespeichert: report.pdf");
    EXPECT_TRUE(f.image.isVisible());
    f.Dispatch("GenerateReport"); // a save run by the scheduler: no progress text of its own
    f.HoverFor(6000, "");
    EXPECT_EQ(f.label.Caption(), "Bericht wird gespeichert: report.pdf");
    EXPECT_TRUE(f.image.isVisible());

    f.display->SetWritingText(QString());
    f.Dispatch("");
    f.Tick();
    EXPECT_TRUE(f.image.isHidden());
    EXPECT_FALSE(f.display->TimerText().isActive());
}

// What is written shows before the next tick, in full: the event loop may not run
// for a while before the writing begins. The label was hidden, at rest, with a hint
// waiting for its first tick.
TEST(uHintDisplayTest, WhatIsWrittenShowsAtOnceInTheShownColour)
{
    TFixture f;
    for (int i = 0; i < 20; ++i) // nothing left: the label is hidden at rest
        f.Tick();
    ASSERT_TRUE(f.label.isHidden());
    f.display->SetNewHint(QStringLiteral("Bericht speichern"));
    f.display->SetWritingText(QStringLiteral("Bericht wird gespeichert: report.pdf"));
    EXPECT_TRUE(f.label.isVisible());
    EXPECT_EQ(f.label.Caption(), "Bericht wird gespeichert: report.pdf");
    EXPECT_EQ(f.label.FontColor(), f.display->ShownColor());
    EXPECT_NE(f.label.FontColor(), RestingColor);
    EXPECT_TRUE(f.image.isVisible());
    f.Tick(); // and stays so
    EXPECT_EQ(f.label.FontColor(), f.display->ShownColor());
    f.display->SetWritingText(QString());
}

TEST(uHintDisplayTest, EnglishProgressText)
{
    LanguageManager().Load(QStringLiteral(QM_SOURCE_DIR "/resources/languages.xml"));
    LanguageManager().SetLanguage(lngEn);
    SourceTree().Clear();
    {
        TFixture f;
        f.Dispatch("AddItems");
        f.Tick();
        EXPECT_EQ(f.label.Caption(), "Reading data - Content: 0 folders and 0 files");
    }
    LanguageManager().SetLanguage(lngDe);
}

} // namespace
