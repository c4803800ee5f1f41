#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

/// Marks the inner part of a composite control (the edit inside a bordered edit):
/// the hint router reports the outer control instead. It has no operations.
class IControlPart {
public:
    virtual ~IControlPart() = default;
};

/// Called with the router and the name of the control under the cursor.
using TOnHintEvent = std::function<void(QObject* sender, const QString& controlName)>;

/// The hint router: one per application. Once running it watches every mouse move
/// of the application and reports the name of the control under the cursor through
/// OnHint, on every move (the receiver filters repeats). Inner parts of controls,
/// IControlPart widgets and Qt's own unnamed or "qt_" widgets (viewports, scroll
/// bars, headers), are skipped in favour of their nearest named outer widget. A
/// control that is hidden itself or through a parent is not reported.
class TKivHints : public QObject {
    Q_OBJECT

public:
    /// Raises EQmError "Diese Komponente darf nur einmal pro Anwendung existieren!"
    /// when a router exists already; that one keeps working.
    explicit TKivHints(QObject* parent = nullptr);
    ~TKivHints() override;

    /// Starts watching the mouse (an application event filter); a second call
    /// changes nothing.
    void Run();
    void Loaded() {}

    /// Finds the name to report for a screen point: false when nothing is reported
    /// there (no widget, or a hidden one); the name is empty when no named outer
    /// widget is left.
    [[nodiscard]] static bool ControlNameAt(const QPoint& globalPos, QString& name);

    TOnHintEvent OnHint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FRunning = false;
};
