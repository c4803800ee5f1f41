#pragma once

#include "platform/report/ReportDefinition.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

namespace qmtest {

/// A data source of n rows whose values come from a function of the field name and
/// the row index (by default the index as text).
class TCountingRows : public rpt::DataSource {
public:
    using TText = std::function<QString(const QString& field, int index)>;

    explicit TCountingRows(int count, TText text = DefaultText()) : FCount(count), FText(std::move(text)) {}

    void first() override { FIndex = 0; }
    void next() override { ++FIndex; }
    bool eof() override { return FIndex >= FCount; }
    QVariant value(const QString& field) override { return FText(field, FIndex); }

private:
    static TText DefaultText()
    {
        return [](const QString&, int index) { return QString::number(index); };
    }

    int FCount;
    int FIndex = 0;
    TText FText;
};

} // namespace qmtest
