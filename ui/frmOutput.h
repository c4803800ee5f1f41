#pragma once

#include <QWidget>

class TabPager;
class TabPagerPage;
class TabPagerStyle;

/// The output settings pager of the main window: four pages, each hosting one
/// embedded settings form (output page, page elements, columns, report settings).
/// Opening the page-elements or the columns page moves the display editor there
/// first and then tells the hub (2025, 2026).
///
/// Threads: the user-interface thread.
class TFormOutput : public QWidget {
    Q_OBJECT

public:
    /// Builds the pager, registers its pages as the hosts of the four settings
    /// forms and takes the main window's host (when there is one) as parent.
    explicit TFormOutput(QWidget* parent = nullptr);
    ~TFormOutput() override;

    TabPagerStyle* stSettings;
    TabPager* pcSettings;
    TabPagerPage* tbsOutPut;
    TabPagerPage* tbsPageElements;
    TabPagerPage* tbsColumns;
    TabPagerPage* tbsReportSettings;

private:
    void pcSettingsChange();
};
