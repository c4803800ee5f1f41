#pragma once

#include "rtl/GraphicColors.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

class QLabel;
class QMovie;
class TKIVLabel;

enum TProgressType { pgtStatic, pgtWithCount };

/// The status line's description: while a report is saved or printed, what is
/// written; otherwise a new hint for 5000 ms, at other times the progress text of
/// the running action (reading folders with the counts read so far, cancelling,
/// scaling file icons) beside an animated progress picture. It fades the label in
/// and out in 50 ms steps.
///
/// Two 50 ms timers drive it: the text timer decides what the label shows, the fade
/// timer moves the label's font colour from its resting colour to the shown colour
/// in 16 steps while something shows and back again, then hides the label, once
/// nothing is left. Their tick
/// handlers are public slots, and "now" comes from an injectable millisecond source
/// (the precise clock by default), so tests drive time and ticks directly.
/// User-interface thread only.
class THintDisplay : public QObject {
    Q_OBJECT

public:
    using TMSecsSource = std::function<int64_t()>;

    /// Registers the display's texts, hides the picture (0 wide) and gives it the
    /// animated progress picture, takes the label's font colour as its resting
    /// colour and starts both timers. Neither widget is owned. The shown colour is
    /// DarkShownColor until SetShownColor.
    THintDisplay(QLabel* AImage, TKIVLabel* ALabel, TMSecsSource ANow = {}, QObject* parent = nullptr);
    ~THintDisplay() override;

    /// Called with every looked-up hint text, also when it has not changed: a new,
    /// non-empty text shows for 5000 ms; an empty one ends the hint at once;
    /// repeating a text does not restart its time.
    void SetNewHint(const QString& AStr);

    /// Called whenever the action scheduler's state changes: takes the progress text
    /// of the action being dispatched. When reading ends, the label shows the final
    /// counts (unless a hint shows), whatever the text timer showed last.
    void SetNewProgressEvent();

    /// What is being written (a report saved or printed), shown beside the progress
    /// picture before any hint or action progress for as long as it is not empty;
    /// a new text shows at once in the shown colour, painted before the call
    /// returns, not at the next tick.
    void SetWritingText(const QString& AText);

    /// The colour a text that shows fades to: dark on a light bar, light on a dark
    /// one. A label part of the way there goes on from where it is.
    void SetShownColor(TColor AColor);
    [[nodiscard]] TColor ShownColor() const { return FShownColor; }
    /// The shown colour for a light bar: 16 steps of $0A0908 below the status
    /// bar's resting description colour.
    static constexpr TColor DarkShownColor = 0x0F0B07;

    [[nodiscard]] QString ProgressText() const { return FProgressText; }
    [[nodiscard]] TProgressType ProgressType() const { return FProgressType; }
    [[nodiscard]] QTimer& TimerText() { return FTimerText; }
    [[nodiscard]] QTimer& TimerFade() { return FTimerFade; }
    [[nodiscard]] QMovie* GifImage() const { return FGifImage; }

public slots:
    /// Shows the hint, the progress text or nothing, places the picture and the label.
    void TimerTextTimer();
    /// One fade step of the label's font colour.
    void TimerFadeTimer();

private:
    [[nodiscard]] bool HintActive() const;
    /// The progress text, for reading followed by the counts read so far.
    [[nodiscard]] QString ProgressCaption() const;

    QPointer<QLabel> FImage;
    QMovie* FGifImage; // owned as a child
    QPointer<TKIVLabel> FLabel;
    QTimer FTimerText;
    QTimer FTimerFade;
    /// The font colour between the resting colour (step 0) and the shown colour.
    [[nodiscard]] TColor FadeColor(int AStep) const;

    TColor FLabelFontColor = 0;
    TColor FShownColor = DarkShownColor;
    int FFadeStep = 0;
    QString FProgressText;
    QString FWritingText;
    TProgressType FProgressType = pgtStatic;
    QString FLastHint;
    QString FHintText;
    bool FHintEmpty = true;
    int64_t FHintStart = 0;
    TMSecsSource FNow;
};
