// The folder tree model in a tree view as the folder tree shows it: a temporary
// tree with sub-folders, a folder named "a*b" and one whose name holds a 0xFF byte,
// a dot-folder (not shown), a link to a folder (never expands); "a*b" and the 0xFF
// folder ticked.
#include "GalleryPages.h"

#include "controls/ShellFolderModel.h"
#include "rtl/AppDpi.h"
#include "rtl/FileNames.h"
#include "rtl/System.h"

#include <QByteArray>
#include <QDir>
#include <QTreeView>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <ftw.h>
#include <unistd.h>

#include <sys/stat.h>

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

/// A temporary folder tree made and removed with raw calls (the 0xFF name is not
/// valid UTF-8, which Qt's removal would skip).
class TGalleryTree : public QObject {
public:
    explicit TGalleryTree(QObject* parent) : QObject(parent)
    {
        const QByteArray temp = QDir::tempPath().toLocal8Bit();
        RemoveStaleTrees(temp);
        QByteArray pattern = temp + "/" + Prefix + QByteArray::number(getpid()) + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        FRoot = pattern;
        for (const char* rel : {"Dokumente", "Dokumente/Briefe", "Dokumente/Rechnungen", "Musik", "a*b",
                                "a*b/innen", "Fotos \xFF 2024", ".versteckt", "Bilder"})
            ::mkdir((FRoot + '/' + rel).constData(), 0755);
        (void)::symlink("Dokumente", (FRoot + "/Verweis").constData());
    }
    ~TGalleryTree() override
    {
        if (!FRoot.isEmpty())
            nftw(FRoot.constData(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    /// Trees of galleries that were killed (screenshots end the program so).
    static void RemoveStaleTrees(const QByteArray& temp)
    {
        DIR* dir = opendir(temp.constData());
        if (dir == nullptr)
            return;
        QList<QByteArray> stale;
        while (const dirent* entry = readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (!name.startsWith(Prefix))
                continue;
            const pid_t pid = pid_t(name.mid(qsizetype(strlen(Prefix))).split('-').value(0).toLong());
            if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
                stale << temp + '/' + name;
        }
        closedir(dir);
        for (const QByteArray& path : stale)
            nftw(path.constData(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    [[nodiscard]] QString Path(const char* rel = "") const
    {
        return DecodeFileName(*rel ? FRoot + '/' + rel : FRoot);
    }

private:
    static constexpr const char* Prefix = "quillmere-gallery-tree-";
    QByteArray FRoot;
};

void ShellTreePage(QWidget& page)
{
    page.setMinimumSize(360, 260);
    auto* tree = new TGalleryTree(&page);
    auto* model = new TShellFolderModel({tree->Path()}, &page);
    model->LoadFromParams(
        {SelectionEntryOf(tree->Path("a*b")), SelectionEntryOf(tree->Path("Fotos \xFF 2024"))});

    auto* view = new QTreeView(&page);
    view->setObjectName("JamShellTree1");
    view->setGeometry(0, 0, 360, 260);
    QFont font;
    SetSystemFont(font);
    view->setFont(font);
    view->setHeaderHidden(true);
    view->setIndentation(ScaleValue(23));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->setDragDropMode(QAbstractItemView::NoDragDrop);
    view->setFrameShape(QFrame::NoFrame);
    view->setModel(model);
    // Listed here, so that the folder inside can be found and expanded.
    const QModelIndex root = model->index(0, 0);
    model->fetchMore(root);
    view->expand(root);
    const QModelIndex documents = model->FindIndex(tree->Path("Dokumente"));
    model->fetchMore(documents);
    view->expand(documents);
    view->setCurrentIndex(documents);
}

const bool registered = RegisterGalleryPage("ShellTree", &ShellTreePage);

} // namespace
