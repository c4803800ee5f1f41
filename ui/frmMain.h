#pragma once

#include <QMainWindow>
#include <QStringList>

/// The main window.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(QStringList folderArguments, QWidget* parent = nullptr);

    /// The folder paths given on the command line.
    [[nodiscard]] const QStringList& FolderArguments() const { return FFolderArguments; }

private:
    QStringList FFolderArguments;
};
