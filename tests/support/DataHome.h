#pragma once

#include "support/TempTree.h"

#include <QByteArray>
#include <QByteArrayView>

namespace qmtest {

/// Points XDG_DATA_HOME at a folder of a fresh temporary tree for one test and puts
/// the old value back afterwards.
class TDataHome {
public:
    explicit TDataHome(QByteArrayView folder = "data")
        : FOld(qgetenv("XDG_DATA_HOME")), FHad(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        FTree.MakeFolder(folder);
        qputenv("XDG_DATA_HOME", FTree.Path(folder));
    }
    ~TDataHome()
    {
        if (FHad)
            qputenv("XDG_DATA_HOME", FOld);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    TDataHome(const TDataHome&) = delete;
    TDataHome& operator=(const TDataHome&) = delete;

    [[nodiscard]] const TTempTree& Tree() const { return FTree; }

private:
    TTempTree FTree;
    QByteArray FOld;
    bool FHad;
};

} // namespace qmtest
