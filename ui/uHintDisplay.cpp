/*
 * Drives the status line's description label and progress picture from two 50 ms timers.
 * SetNewHint, SetNewProgressEvent and SetWritingText only store text and wake the text timer. On
 * each tick the text timer picks what the label shows: the writing text, then an active hint, then
 * the progress caption. It stops itself once none of these remains. The fade tick raises FFadeStep
 * toward 16 while the text timer runs and lowers it to 0 after it stops, blending the label's font
 * colour between its colour at construction and FShownColor, and hides the label at 0.
 */
#include "ui/uHintDisplay.h"

#include "controls/KIVLabel.h"
#include "engine/uActionHandler.h"
#include "engine/uSources.h"
#include "rtl/System.h"
#include "rtl/Translation.h"

#include <QLabel>
#include <QMovie>

#include <algorithm>

namespace {

// Registered with the language manager in the constructor and passed through Translate each time
// they are shown; txtContent receives the folder count and the file count as Translate's two
// further arguments.
const char* const txtReading = "Daten werden eingelesen";
const char* const txtCancelling = "Vorgang wird abgebrochen";
const char* const txtContent = "Inhalt: %s1 Ordner und %s2 Dateien";
const char* const txtScalingIcons = "Dateisymbole werden skaliert";

// Milliseconds a new hint stays active, measured as FNow() minus FHintStart.
constexpr int HintDuration = 5000;
constexpr int TickInterval = 50;
constexpr int ImageWidth = 56;
// Ticks between the resting and the shown colour; at 50 ms a tick a full fade takes 800 ms.
constexpr int FadeSteps = 16;

void Enable(QTimer& timer)
{
    // QTimer::start on a running timer restarts its interval, so repeated calls would keep
    // postponing the tick.
    if (!timer.isActive())
        timer.start();
}

} // namespace

// The resource file of a static library is linked only when named.
static void InitHintDisplayResources()
{
    Q_INIT_RESOURCE(uHintDisplay);
}

THintDisplay::THintDisplay(QLabel* AImage, TKIVLabel* ALabel, TMSecsSource ANow, QObject* parent)
    : QObject(parent), FImage(AImage), FLabel(ALabel),
      FNow(ANow ? std::move(ANow) : TMSecsSource(&PreciseMSecs))
{
    // Registers the resource holding progress.gif before the QMovie below opens it.
    InitHintDisplayResources();
    LanguageManager().Add({QString::fromUtf8(txtReading), QString::fromUtf8(txtCancelling),
                           QString::fromUtf8(txtContent), QString::fromUtf8(txtScalingIcons)});

    FImage->setFixedWidth(0);
    FGifImage = new QMovie(QStringLiteral(":/ui/images/progress.gif"), QByteArray(), this);
    FGifImage->setCacheMode(QMovie::CacheAll);
    FImage->setMovie(FGifImage);
    // Stopping first makes start begin the animation from its first frame.
    FGifImage->stop();
    FGifImage->start();

    // Read once: FadeColor blends from this colour at step 0, so a later change to the label's
    // colour does not move the resting colour.
    FLabelFontColor = FLabel->FontColor();

    FTimerText.setInterval(TickInterval);
    FTimerFade.setInterval(TickInterval);
    connect(&FTimerText, &QTimer::timeout, this, &THintDisplay::TimerTextTimer);
    connect(&FTimerFade, &QTimer::timeout, this, &THintDisplay::TimerFadeTimer);
    FTimerText.start();
    FTimerFade.start();

    // Back-dates the start by a full duration, so no hint counts as active before SetNewHint is
    // first called.
    FHintStart = FNow() - HintDuration;
}

THintDisplay::~THintDisplay()
{
    // FImage is a QPointer and reads null once the label is deleted; the movie, a child of this
    // object, is detached before Qt deletes it.
    if (FImage != nullptr && FImage->movie() == FGifImage)
        FImage->setMovie(nullptr);
}

void THintDisplay::SetNewHint(const QString& AStr)
{
    // Only a changed, non-empty text is new: "A" then "A" keeps the first start time, while "A",
    // "", "A" restarts it because FLastHint was empty in between.
    const bool isNew = AStr != FLastHint && !AStr.isEmpty();
    FLastHint = AStr;
    // An empty text makes HintActive false at once, but FHintText keeps the old text until the
    // fade-out ends.
    FHintEmpty = AStr.isEmpty();
    if (isNew) {
        FHintText = AStr;
        FHintStart = FNow();
        Enable(FTimerText);
    }
}

void THintDisplay::SetNewProgressEvent()
{
    // The text tick last showed the counts up to 50 ms before the scan ended; the
    // label fades out with the counts the scan ended with.
    if (FProgressType == pgtWithCount && !FProgressText.isEmpty() && FLabel != nullptr && !HintActive())
        FLabel->SetCaption(ProgressCaption());
    // Only reading gets counts; the dispatched action's description picks the text, and no action
    // or an unlisted one leaves it empty.
    FProgressType = pgtStatic;
    TActionStates& states = ActionStates();
    const QString& action = states.ActionToExecute();
    if (action.isEmpty())
        FProgressText.clear();
    else if (action == states.AddItems().Description()) {
        FProgressText = Translate(QString::fromUtf8(txtReading));
        FProgressType = pgtWithCount;
    } else if (action == states.CancelAddItems().Description())
        FProgressText = Translate(QString::fromUtf8(txtCancelling));
    else if (action == states.UpdateFileIcons().Description())
        FProgressText = Translate(QString::fromUtf8(txtScalingIcons));
    else
        FProgressText.clear();
    // With no text the timer is left alone; its next tick stops it once no hint remains either.
    if (!FProgressText.isEmpty())
        Enable(FTimerText);
}

void THintDisplay::SetWritingText(const QString& AText)
{
    FWritingText = AText;
    // An empty text ends the writing display; later ticks fall back to a hint or progress.
    if (FWritingText.isEmpty())
        return;
    Enable(FTimerText);
    Enable(FTimerFade);
    // Shown at once, in full and painted now: a short save may be written before the
    // next tick, and what comes before the writing (the widths of a large listing)
    // lets no event run for a while; the label would show the hint it showed before.
    TimerTextTimer();
    if (FImage == nullptr || FLabel == nullptr)
        return;
    // Jumps to the end of the fade so the text is readable at once instead of after 800 ms.
    FFadeStep = FadeSteps;
    FLabel->SetFontColor(FadeColor(FFadeStep));
    FLabel->setVisible(true);
    if (QWidget* line = FLabel->parentWidget())
        line->repaint();
}

QString THintDisplay::ProgressCaption() const
{
    if (FProgressType != pgtWithCount)
        return FProgressText;
    // For reading with 12 folders and 340 files read, this is the reading text, " - ", then the
    // translated content line filled with 12 and 340.
    return FProgressText + QStringLiteral(" - ") +
           Translate(QString::fromUtf8(txtContent), QString::number(SourceTree().FoldersRead()),
                     QString::number(SourceTree().FilesRead()));
}

bool THintDisplay::HintActive() const
{
    // With a hint started at 1000 ms it is active at 5999 and over at 6000.
    return !FHintEmpty && FNow() - FHintStart < HintDuration;
}

void THintDisplay::TimerTextTimer()
{
    // Both widgets are QPointers; once either is deleted the tick does nothing.
    if (FImage == nullptr || FLabel == nullptr)
        return;
    // Keeps the fade running so FFadeStep climbs while text shows.
    Enable(FTimerFade);

    const bool writing = !FWritingText.isEmpty();
    const bool progress = writing || !FProgressText.isEmpty();
    FImage->setVisible(progress);
    // A zero width collapses the picture, and the move below then shifts the label left with it.
    FImage->setFixedWidth(progress ? ImageWidth : 0);
    if (!progress)
        FGifImage->stop();
    else if (FGifImage->state() != QMovie::Running)
        FGifImage->start();
    // Places the label 7 pixels right of the picture's new edge.
    FLabel->move(FImage->x() + FImage->width() + 7, FLabel->y());

    const bool hintActive = HintActive();
    // With no writing, hint or progress the caption is left unchanged, so the label fades out with
    // its last text.
    if (writing) {
        FLabel->SetCaption(FWritingText);
    } else if (hintActive) {
        FLabel->SetCaption(FHintText);
    } else if (progress) {
        FLabel->SetCaption(ProgressCaption());
    }
    // Stopping here starts the fade-out, because TimerFadeTimer counts down whenever the text
    // timer is inactive.
    if (!progress && !hintActive)
        FTimerText.stop();
}

void THintDisplay::SetShownColor(TColor AColor)
{
    FShownColor = AColor;
    // Recolours only a label already partly or fully faded in; at step 0 it keeps the resting
    // colour.
    if (FLabel != nullptr && FFadeStep > 0)
        FLabel->SetFontColor(FadeColor(FFadeStep));
}

TColor THintDisplay::FadeColor(int AStep) const
{
    TColor result = 0;
    // Blends each of the three low bytes linearly: a channel going from 0x00 to 0x80 at step 4
    // gives 0 + 128 * 4 / 16 = 32.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int from = int((FLabelFontColor >> shift) & 0xFF);
        const int to = int((FShownColor >> shift) & 0xFF);
        result |= TColor(from + (to - from) * AStep / FadeSteps) << shift;
    }
    return result;
}

void THintDisplay::TimerFadeTimer()
{
    if (FLabel == nullptr)
        return;
    // While the text timer runs the step climbs to at most 16; after it stops the step falls by
    // one a tick, and at 0 the fade timer stops, the label hides and the hint text is dropped.
    if (FTimerText.isActive()) {
        FFadeStep = std::min(FFadeStep + 1, FadeSteps);
        FLabel->setVisible(true);
    } else if (FFadeStep == 0) {
        FTimerFade.stop();
        FLabel->setVisible(false);
        FHintText.clear();
    } else {
        --FFadeStep;
    }
    const TColor result = FadeColor(FFadeStep);
    // Skips setting a colour the label already has.
    if (result != FLabel->FontColor())
        FLabel->SetFontColor(result);
}
