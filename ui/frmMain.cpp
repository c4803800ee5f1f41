#include "ui/frmMain.h"

TFormMain::TFormMain(QStringList folderArguments, QWidget* parent)
    : QMainWindow(parent), FFolderArguments(std::move(folderArguments))
{
    setWindowTitle(QStringLiteral("Quillmere"));
    resize(1100, 750);
}
