/*
 * Builds the TStandInForm and TStandInDialog windows. Each gets its name as objectName and title,
 * plus a property that IsStandIn reads. Each also gets a zero-margin layout with one named host
 * widget per entry, as TabPager pages or stacked panels. A host with a guest name is registered
 * for that guest.
 */
#include "ui/uStandInForms.h"

#include "platform/widgets/TabPager.h"
#include "ui/uFormAccess.h"

#include <QVBoxLayout>

namespace {

void BuildHosts(QWidget* AForm, std::initializer_list<TStandInHost> AHosts, TStandInHostKind AKind)
{
    auto* layout = new QVBoxLayout(AForm);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no hosts the form keeps only its empty layout.
    if (AHosts.size() == 0)
        return;
    TabPager* pager = nullptr;
    if (AKind == TStandInHostKind::Pages) {
        pager = new TabPager(AForm);
        pager->setObjectName(QStringLiteral("pcStandIn"));
        layout->addWidget(pager);
    }
    for (const auto& [hostName, guestName] : AHosts) {
        QWidget* host;
        if (pager) {
            auto* page = new TabPagerPage(QString::fromLatin1(hostName));
            pager->addPage(page);
            host = page;
        } else {
            host = new QWidget(AForm);
            layout->addWidget(host);
        }
        host->setObjectName(QString::fromLatin1(hostName));
        auto* hostLayout = new QVBoxLayout(host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        // A null or empty guest name registers nothing; the host then only carries its objectName.
        if (guestName && *guestName)
            RegisterHost(QString::fromLatin1(guestName), host);
    }
}

} // namespace

TStandInForm::TStandInForm(const QString& AName, std::initializer_list<TStandInHost> AHosts,
                           TStandInHostKind AKind, QWidget* AParent)
    : QWidget(AParent)
{
    setObjectName(AName);
    setWindowTitle(AName);
    setProperty("qmStandIn", true);
    BuildHosts(this, AHosts, AKind);
    // A TStandInForm embeds itself once its hosts exist; a TStandInDialog does not.
    PlaceInHost(this);
}

TStandInDialog::TStandInDialog(const QString& AName, QWidget* AParent,
                               std::initializer_list<TStandInHost> AHosts)
    : QDialog(AParent)
{
    setObjectName(AName);
    setWindowTitle(AName);
    setProperty("qmStandIn", true);
    BuildHosts(this, AHosts, TStandInHostKind::Pages);
}

bool IsStandIn(const QObject* AForm)
{
    return AForm && AForm->property("qmStandIn").toBool();
}
