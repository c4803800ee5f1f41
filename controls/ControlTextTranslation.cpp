#include "controls/ControlTextTranslation.h"

#include "controls/KIVCollapsePanel.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KivHints.h"
#include "platform/widgets/TabPager.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QSet>
#include <QSignalBlocker>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <cstring>
#include <optional>
#include <utility>

namespace {

TControlRootsProvider& RootsProvider()
{
    static TControlRootsProvider provider;
    return provider;
}

/// Reads and writes one text of a component.
struct TTextSlot {
    std::function<QString()> Read;
    std::function<void(const QString&)> Write;
};

enum class TTextRole {
    Text,             ///< label, panel caption, menu item, column, combo item
    Property,         ///< one of the four text properties of a widget
    ContainerProperty ///< the same of a widget with child controls: never harvested
};

/// One text the walk meets.
struct TTextSite {
    QString Path;     ///< path of the component (of a menu item: its key)
    QString Key;      ///< key of the text in the control dictionary
    QObject* Control; ///< the component (of a menu item: its action)
    const TTextSlot& Slot;
    TTextRole Role;
};

using TTextVisitor = std::function<void(const TTextSite&)>;

bool IsNamed(const QObject* o)
{
    const QString& name = o->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

bool IsClass(const QObject* o, const char* className)
{
    return std::strcmp(o->metaObject()->className(), className) == 0;
}

bool IsMenu(const QObject* o)
{
    return qobject_cast<const QMenu*>(o) != nullptr;
}

bool IsWindow(const QObject* o)
{
    return o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow();
}

bool IsControlPart(const QObject* o)
{
    return dynamic_cast<const IControlPart*>(o) != nullptr;
}

/// A slot over a Qt property of the object, when it has one of that name.
std::optional<TTextSlot> PropertySlot(QObject* o, const char* name)
{
    const int index = o->metaObject()->indexOfProperty(name);
    if (index < 0)
        return std::nullopt;
    const QMetaProperty property = o->metaObject()->property(index);
    return TTextSlot{[o, property] { return property.read(o).toString(); },
                     [o, property](const QString& text) {
                         if (property.isWritable())
                             property.write(o, text);
                     }};
}

/// The Qt counterpart of the text property AName of a widget, or none.
std::optional<TTextSlot> TextProperty(QWidget* w, const QString& AName, bool isForm)
{
    const QByteArray name = AName.toLatin1();
    if (auto slot = PropertySlot(w, name.constData()))
        return slot;
    if (AName == QLatin1String("Caption")) {
        if (auto* page = qobject_cast<TabPagerPage*>(w))
            return TTextSlot{[page] { return page->caption(); },
                             [page](const QString& text) { page->setCaption(text); }};
        if (qobject_cast<QAbstractButton*>(w))
            return PropertySlot(w, "text");
        if (qobject_cast<QGroupBox*>(w))
            return PropertySlot(w, "title");
        if (isForm)
            return PropertySlot(w, "windowTitle");
    } else if (AName == QLatin1String("Hint")) {
        return PropertySlot(w, "toolTip");
    } else if (AName == QLatin1String("TextHint")) {
        if (qobject_cast<QLineEdit*>(w))
            return PropertySlot(w, "placeholderText");
    }
    return std::nullopt;
}

/// The walk over the components of a set of roots. Ownership in Qt terms: an inner
/// part of a composite (IControlPart) is owned by its nearest named ancestor; any
/// other named object by its nearest form (a root or a window). Other roots and
/// windows are never entered; a menu's actions and sub-menus are its items, not
/// components.
class TComponentWalk {
public:
    TComponentWalk(const TControlRoots& ARoots, TTextVisitor AVisitor) : FVisitor(std::move(AVisitor))
    {
        for (QObject* root : ARoots)
            if (root)
                FRoots.insert(root);
    }

    /// Visits AComponent, with the empty parent path, and everything it owns.
    void Walk(QObject* AComponent) { Visit(AComponent, QString(), true); }

    /// Visits only AComponent's own texts, under APath.
    void VisitTexts(QObject* AComponent, const QString& AParentPath)
    {
        Visit(AComponent, AParentPath, false);
    }

    [[nodiscard]] bool IsRoot(const QObject* o) const { return FRoots.contains(o); }
    [[nodiscard]] bool IsForm(const QObject* o) const { return IsRoot(o) || (IsWindow(o) && !IsMenu(o)); }

    [[nodiscard]] QObject* OwnerOf(const QObject* o) const
    {
        const bool part = IsControlPart(o);
        for (QObject* p = o->parent(); p; p = p->parent())
            if (IsForm(p) || (part && IsNamed(p)))
                return p;
        return nullptr;
    }

    /// The path of any object: its owner's path, ".", and its name.
    [[nodiscard]] QString PathOf(const QObject* o) const
    {
        const QObject* owner = IsRoot(o) ? nullptr : OwnerOf(o);
        return GetCompleteName(owner ? PathOf(owner) : QString(), o);
    }

private:
    void CollectOwned(QObject* AOwner, QObject* ANode, QList<QObject*>& AOut) const
    {
        for (QObject* child : ANode->children()) {
            if (IsForm(child))
                continue;
            if (IsNamed(child) && OwnerOf(child) == AOwner)
                AOut.append(child);
            // A menu's actions and sub-menus are its items.
            if (!IsMenu(child))
                CollectOwned(AOwner, child, AOut);
        }
    }

    void Visit(QObject* c, const QString& AParentPath, bool AVisitOwned)
    {
        const QString path = GetCompleteName(AParentPath, c);
        if (IsClass(c, "QMenu")) {
            VisitMenuItems(static_cast<QMenu*>(c), path);
        } else if (IsClass(c, "QLabel")) {
            auto* label = static_cast<QLabel*>(c);
            Text(path, path, c,
                 {[label] { return label->text(); }, [label](const QString& t) { label->setText(t); }},
                 TTextRole::Text);
        } else if (IsClass(c, "TKIVCollapsePanel")) {
            auto* panel = static_cast<TKIVCollapsePanel*>(c);
            Text(path, path, c,
                 {[panel] { return panel->Caption(); }, [panel](const QString& t) { panel->SetCaption(t); }},
                 TTextRole::Text);
        } else if (IsClass(c, "TKIVDropDownButton")) {
            // Setting the caption only stores it; the button is asked to paint, or its
            // face would keep the old text until something else repaints it.
            auto* button = static_cast<TKIVDropDownButton*>(c);
            Text(path, path, c,
                 {[button] { return button->CaptionSettings().Caption(); },
                  [button](const QString& t) {
                      button->CaptionSettings().SetCaption(t);
                      button->update();
                  }},
                 TTextRole::Text);
        } else if (c->isWidgetType()) {
            VisitWidget(static_cast<QWidget*>(c), path);
            if (AVisitOwned) {
                QList<QObject*> owned;
                CollectOwned(c, c, owned);
                for (QObject* o : owned)
                    Visit(o, path, true);
            }
        }
        // Anything that is not a widget (the data module, a timer) is skipped with
        // everything it owns.
    }

    void VisitMenuItems(QMenu* AMenu, const QString& AMenuPath)
    {
        for (QAction* action : AMenu->actions()) {
            Text(AMenuPath + u'.' + action->objectName(), AMenuPath + u'.' + action->objectName(), action,
                 {[action] { return action->text(); }, [action](const QString& t) { action->setText(t); }},
                 TTextRole::Text);
            if (QMenu* sub = action->menu())
                VisitMenuItems(sub, AMenuPath);
        }
    }

    void VisitWidget(QWidget* w, const QString& APath)
    {
        const TTextRole role = IsContainer(w) ? TTextRole::ContainerProperty : TTextRole::Property;
        for (const QString& name : LanguageManager().PropArray())
            if (const std::optional<TTextSlot> slot = TextProperty(w, name, IsForm(w)))
                Text(APath, APath + u'.' + name, w, *slot, role);

        // Tree views and table views: the captions of their columns.
        QAbstractItemView* view = qobject_cast<QTreeView*>(w);
        if (view == nullptr)
            view = qobject_cast<QTableView*>(w);
        if (view != nullptr && view->model()) {
            QAbstractItemModel* model = view->model();
            for (int i = 0; i < model->columnCount(); ++i)
                Text(APath, APath + QStringLiteral(".Columns") + QString::number(i), w,
                     {[model, i] { return model->headerData(i, Qt::Horizontal).toString(); },
                      [model, i](const QString& t) { model->setHeaderData(i, Qt::Horizontal, t); }},
                     TTextRole::Text);
        }

        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Replacing items must neither move the selection nor tell the form.
            const QSignalBlocker blocker(combo);
            const int selected = combo->currentIndex();
            for (int i = 0; i < combo->count(); ++i)
                Text(APath, APath + QStringLiteral(".Items") + QString::number(i), w,
                     {[combo, i] { return combo->itemText(i); },
                      [combo, i](const QString& t) { combo->setItemText(i, t); }},
                     TTextRole::Text);
            if (combo->currentIndex() != selected)
                combo->setCurrentIndex(selected);
        }
    }

    /// A widget with child controls, other than a pager page or a form.
    [[nodiscard]] bool IsContainer(const QWidget* w) const
    {
        if (IsForm(w) || IsClass(w, "TabPagerPage"))
            return false;
        for (const QObject* child : w->children())
            if (child->isWidgetType() && !IsWindow(child) && IsNamed(child))
                return true;
        return false;
    }

    void Text(const QString& APath, const QString& AKey, QObject* AControl, const TTextSlot& ASlot,
              TTextRole ARole)
    {
        FVisitor(TTextSite{APath, AKey, AControl, ASlot, ARole});
    }

    QSet<const QObject*> FRoots;
    TTextVisitor FVisitor;
};

void WalkRoots(QObject* ACtrl, const TTextVisitor& AVisitor)
{
    const TControlRoots roots = ControlRoots();
    TComponentWalk walk(roots, AVisitor);
    if (ACtrl) {
        walk.Walk(ACtrl);
        return;
    }
    for (QObject* root : roots)
        if (root)
            walk.Walk(root);
}

/// The translation of the text recorded under AKey: the recorded text must be a known
/// German text, and the current language must have a text for it.
std::optional<QString> TranslationOfKey(TLanguageManager& AManager, const QString& AKey)
{
    const auto design = AManager.CtrlDict().constFind(AKey);
    if (design == AManager.CtrlDict().constEnd())
        return std::nullopt;
    const auto german = AManager.Dict(lngDe).constFind(*design);
    if (german == AManager.Dict(lngDe).constEnd())
        return std::nullopt;
    const auto translated = AManager.Dict(AManager.Language()).constFind(*german);
    if (translated == AManager.Dict(AManager.Language()).constEnd())
        return std::nullopt;
    return *translated;
}

} // namespace

void SetControlRootsProvider(TControlRootsProvider AProvider)
{
    RootsProvider() = std::move(AProvider);
}

TControlRoots ControlRoots()
{
    return RootsProvider() ? RootsProvider()() : TControlRoots();
}

QString GetCompleteName(const QString& AParentName, const QObject* AControl)
{
    if (AParentName.isEmpty())
        return AControl->objectName();
    return AParentName + u'.' + AControl->objectName();
}

void ReadControlNames(QObject* ACtrl)
{
    TLanguageManager& manager = LanguageManager();
    WalkRoots(ACtrl,
              [&manager](const TTextSite& site) { manager.CtrlDict().insert(site.Key, site.Slot.Read()); });
}

void UpdateControlProperties(QObject* ACtrl)
{
    TLanguageManager& manager = LanguageManager();
    WalkRoots(ACtrl, [&manager](const TTextSite& site) {
        if (const std::optional<QString> text = TranslationOfKey(manager, site.Key))
            site.Slot.Write(*text);
    });
}

void AddControlProperties(QObject* ACtrl)
{
    TLanguageManager& manager = LanguageManager();
    WalkRoots(ACtrl, [&manager](const TTextSite& site) {
        if (site.Role == TTextRole::ContainerProperty)
            return;
        const QString text = site.Slot.Read();
        if (site.Role == TTextRole::Property && (text.isEmpty() || text == site.Control->objectName()))
            return;
        manager.Add(text);
    });
}

TControlTextHooks ControlTextHooks()
{
    return TControlTextHooks{[] { ReadControlNames(); }, [] { UpdateControlProperties(); }};
}

QStringList ControlPathProblems(const TControlRoots& ARoots)
{
    QStringList problems;
    auto report = [&problems](const QString& path) {
        if (!problems.contains(path))
            problems.append(path);
    };

    // Paths shared by two components that carry a text.
    QHash<QString, QObject*> carrierOfPath;
    TComponentWalk walk(ARoots, [&](const TTextSite& site) {
        if (site.Slot.Read().isEmpty())
            return;
        if (site.Control->objectName().isEmpty() && !site.Control->isWidgetType())
            report(site.Path); // an unnamed menu item
        const auto known = carrierOfPath.constFind(site.Path);
        if (known == carrierOfPath.constEnd())
            carrierOfPath.insert(site.Path, site.Control);
        else if (*known != site.Control)
            report(site.Path);
    });
    for (QObject* root : ARoots)
        if (root)
            walk.Walk(root);

    // Widgets without a name that carry a text: the walk passes them by, so their
    // texts are never recorded.
    bool carriesText = false;
    TComponentWalk probe(ARoots, [&carriesText](const TTextSite& site) {
        if (!site.Slot.Read().isEmpty())
            carriesText = true;
    });
    std::function<void(QObject*)> scan = [&](QObject* node) {
        for (QObject* child : node->children()) {
            if (walk.IsForm(child) || IsMenu(child))
                continue;
            if (child->isWidgetType() && child->objectName().isEmpty()) {
                carriesText = false;
                probe.VisitTexts(child, QString());
                if (carriesText) {
                    const QObject* owner = walk.OwnerOf(child);
                    report(GetCompleteName(owner ? walk.PathOf(owner) : QString(), child));
                }
            }
            scan(child);
        }
    };
    for (QObject* root : ARoots)
        if (root)
            scan(root);
    return problems;
}
