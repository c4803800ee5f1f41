#include "controls/KivHints.h"

#include "rtl/Exceptions.h"
#include "rtl/Translation.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace {

const char* const OnlyOnceText = "Diese Komponente darf nur einmal pro Anwendung existieren!";

TKivHints* gRouter = nullptr;

/// Inner parts of a control: our own marked parts and Qt's unnamed or "qt_" widgets.
bool IsControlPart(const QWidget& widget)
{
    if (dynamic_cast<const IControlPart*>(&widget) != nullptr)
        return true;
    const QString name = widget.objectName();
    return name.isEmpty() || name.startsWith(QLatin1String("qt_"));
}

} // namespace

TKivHints::TKivHints(QObject* parent) : QObject(parent)
{
    LanguageManager().Add(QString::fromUtf8(OnlyOnceText));
    if (gRouter != nullptr)
        throw EQmError(ekUnknown, QString::fromUtf8(OnlyOnceText));
    gRouter = this;
}

TKivHints::~TKivHints()
{
    if (FRunning && qApp != nullptr)
        qApp->removeEventFilter(this);
    if (gRouter == this)
        gRouter = nullptr;
}

void TKivHints::Run()
{
    if (FRunning || qApp == nullptr)
        return;
    qApp->installEventFilter(this);
    FRunning = true;
}

bool TKivHints::ControlNameAt(const QPoint& globalPos, QString& name)
{
    name.clear();
    const QWidget* widget = QApplication::widgetAt(globalPos);
    // isVisible is false when the widget or any of its parents is hidden.
    if (widget == nullptr || !widget->isVisible())
        return false;
    while (widget != nullptr && IsControlPart(*widget))
        widget = widget->parentWidget();
    if (widget != nullptr)
        name = widget->objectName();
    return true;
}

bool TKivHints::eventFilter(QObject* watched, QEvent* event)
{
    // Each move reaches its window first and then the widgets it propagates to;
    // only the window's copy is counted, so every move is reported once.
    if (event->type() == QEvent::MouseMove && watched->isWindowType() && gRouter == this && OnHint) {
        QString name;
        if (ControlNameAt(QCursor::pos(), name))
            OnHint(this, name);
    }
    return QObject::eventFilter(watched, event);
}
