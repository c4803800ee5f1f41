#pragma once

#include "rtl/Translation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Translation of the texts the windows carry from their construction (captions, hints,
// descriptions, grey hint texts, list-view column headers, combo-box items, menu items,
// label texts, the captions of collapse panels and drop-down buttons). Three walks over
// the components of the application work on LanguageManager():
// - ReadControlNames records each text under a dotted control path (CtrlDict());
// - UpdateControlProperties writes the translation of each recorded text back;
// - AddControlProperties registers the current texts as German source texts.
//
// Paths follow ownership, not nesting: a form owns every named widget inside it,
// whatever panel it sits on (path "Form.Name"); a composite owns its inner parts
// (IControlPart, path "Form.Composite.Part"); a form embedded in another form's host
// and any other window are not part of the form around them. Unnamed widgets and Qt's
// own inner widgets (objectName empty or starting with "qt_") are passed through,
// never visited themselves. Each component is handled by the first matching row:
// 1. class exactly QMenu: its actions at any depth, keyed "menu path.action name";
// 2. class exactly QLabel: its text, keyed by the path;
// 3. class exactly TKIVCollapsePanel: its caption, keyed by the path;
// 4. class exactly TKIVDropDownButton: CaptionSettings().Caption, keyed by the path;
// 5. any other widget: "path.Caption", "path.Hint", "path.Description" and
//    "path.TextHint" where the widget has that text, "path.Columns<n>" for the header
//    of a tree or table view, "path.Items<n>" for the items of a combo box, then the components
//    it owns;
// 6. anything else (the data module, a timer): nothing, nor anything it owns.
// Rows 1 to 4 compare the exact class name, so derived classes fall under row 5.
// A lookup that fails leaves the text as it is; no walk raises.

/// The top-level components of the application: the forms in creation order, the data
/// module last.
using TControlRoots = QList<QObject*>;
using TControlRootsProvider = std::function<TControlRoots()>;

/// Set by the shell; tests set their own. Without a provider a walk without a control
/// visits nothing.
void SetControlRootsProvider(TControlRootsProvider AProvider);
[[nodiscard]] TControlRoots ControlRoots();

/// Each walk visits the given control with the empty parent path, or, without one,
/// every root of the provider in order.
void ReadControlNames(QObject* ACtrl = nullptr);
void UpdateControlProperties(QObject* ACtrl = nullptr);
/// Registers the texts as German source texts. A widget with child controls (other
/// than a pager page or a form) keeps its four properties out; a property equal to
/// the widget's objectName or empty is not registered.
void AddControlProperties(QObject* ACtrl = nullptr);

/// AControl's objectName, after AParentName and "." when AParentName is not empty.
[[nodiscard]] QString GetCompleteName(const QString& AParentName, const QObject* AControl);

/// The hooks for TLanguageManager::SetControlTextHooks: both walk all roots.
[[nodiscard]] TControlTextHooks ControlTextHooks();

/// The paths under which texts of the roots' components would be recorded wrongly:
/// a text-carrying widget without a name (its path ends in "."), and a path that two
/// text-carrying components share (both would show the later text after a language
/// switch). Each path once, in walk order; empty when every form is sound.
[[nodiscard]] QStringList ControlPathProblems(const TControlRoots& ARoots);
