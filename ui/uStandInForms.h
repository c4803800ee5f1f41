#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <utility>

// Stand-ins for the windows whose own code is not written yet: an empty form with
// the window's name (objectName and title). An embedded one places itself into its
// host. One that hosts other forms carries its named host controls (pager pages or
// a panel) and registers them, so its guests find their place.

/// One host control of a stand-in: its objectName and the form it hosts (empty when
/// the host table does not name it).
using TStandInHost = std::pair<const char*, const char*>;

/// How a stand-in lays out its hosts.
enum class TStandInHostKind { Pages, Panels };

class TStandInForm : public QWidget {
    Q_OBJECT
public:
    TStandInForm(const QString& AName, std::initializer_list<TStandInHost> AHosts = {},
                 TStandInHostKind AKind = TStandInHostKind::Pages, QWidget* AParent = nullptr);
};

class TStandInDialog : public QDialog {
    Q_OBJECT
public:
    TStandInDialog(const QString& AName, QWidget* AParent, std::initializer_list<TStandInHost> AHosts = {});
};

/// True for a stand-in.
[[nodiscard]] bool IsStandIn(const QObject* AForm);
