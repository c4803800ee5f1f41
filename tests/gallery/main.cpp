// Test-only gallery of the control library: every registered page in one window.
//
//   gallery [--page NAME]... [--hover OBJECTNAME] [--lang en] [--quit]
//
// --page shows only the named pages; --hover moves the pointer onto the centre of
// the widget with that objectName once the window is shown (hot looks for
// screenshots); --lang en reads the translation table and shows the pages in
// English; --quit leaves as soon as the window has been shown.
#include "GalleryPages.h"

#include "engine/ProcessObjects.h"
#include "rtl/Translation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TProcessObjects processObjects;

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"page", "Show only this page (repeatable).", "name"});
    parser.addOption({"hover", "Move the pointer onto the widget with this objectName.", "name"});
    parser.addOption({"lang", "Show the pages in this language (de, en).", "code"});
    parser.addOption({"quit", "Quit once the window is shown."});
    parser.process(app);
    if (parser.value("lang") == QStringLiteral("en")) {
        LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
        LanguageManager().SetLanguage(lngEn);
    }
    const QStringList only = parser.values("page");

    QScrollArea window;
    window.setObjectName("frmGallery");
    window.setWindowTitle("Control gallery");
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    for (const TGalleryPage& page : GalleryPages()) {
        if (!only.isEmpty() && !only.contains(page.Name))
            continue;
        auto* box = new QGroupBox(page.Name);
        box->setObjectName("grp" + page.Name);
        auto* holder = new QHBoxLayout(box);
        auto* pageWidget = new QWidget;
        pageWidget->setObjectName("page" + page.Name);
        page.Build(*pageWidget);
        holder->addWidget(pageWidget);
        holder->addStretch();
        column->addWidget(box);
    }
    column->addStretch();
    window.setWidget(content);
    window.setWidgetResizable(true);
    window.resize(1000, 800);
    window.show();

    const QString hover = parser.value("hover");
    QTimer::singleShot(0, [&] {
        if (!hover.isEmpty()) {
            if (auto* target = window.findChild<QWidget*>(hover)) {
                window.ensureWidgetVisible(target);
                QCursor::setPos(target->mapToGlobal(target->rect().center()));
            } else {
                std::fprintf(stderr, "gallery: no widget named %s\n", qPrintable(hover));
            }
        }
        if (parser.isSet("quit"))
            QApplication::quit();
    });
    return QApplication::exec();
}
