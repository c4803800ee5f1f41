#pragma once

#include "engine/uReportGenerator.h"

namespace qmtest {

/// A print dialog that is accepted at once and asks for every page, one copy,
/// collated, without duplex; tests say what printing does.
class TAcceptingPrintDialog : public IPrintDialog {
public:
    int Executions = 0;
    bool Execute(int) override
    {
        ++Executions;
        return true;
    }
    [[nodiscard]] bool Duplex() const override { return false; }
    [[nodiscard]] bool AllPages() const override { return true; }
    [[nodiscard]] int FromPage() const override { return 0; }
    [[nodiscard]] int ToPage() const override { return 0; }
    [[nodiscard]] int Copies() const override { return 1; }
    [[nodiscard]] bool Collate() const override { return true; }
};

} // namespace qmtest
