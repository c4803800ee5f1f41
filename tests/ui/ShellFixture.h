#pragma once

#include "RecordingUiServices.h"
#include "support/DataHome.h"

#include "controls/ControlTextTranslation.h"
#include "engine/uActionHandler.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/UiServices.h"
#include "ui/dmData.h"
#include "ui/frmMain.h"
#include "ui/uShell.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace qmtest {

/// A fresh user data folder, options and settings with their defaults, the walker's
/// hooks as the program installs them, and a recording UiServices fake; the shell
/// itself is made by the test (MakeShell), so that it can prepare files first.
class TShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            InitUiServices();
            InitFormMain();
            InitDataModule();
            return true;
        }();
        (void)registered;
        FinalizeUser();
        InitUser();
        LanguageManager().SetControlTextHooks(ControlTextHooks());
        ActionStates().SetActionToExecute(QString());
    }
    void TearDown() override
    {
        Shell.reset();
        SetApplicationDestroying(false);
        LanguageManager().SetControlTextHooks({});
        LanguageManager().SetLanguage(lngDe);
        // The shell started the scheduler and stopped it on its way out: let a scan
        // still running end, then hand the scheduler back as the process had it.
        ActionHandler().StopTimer(0);
        Planner().WaitForScan();
        ActionHandler().Reset();
        ActionStates().SetActionToExecute(QString());
    }

    void MakeShell(const QStringList& AArguments = {}, int AUpdateCheckDelay = -1)
    {
        Shell.emplace(AArguments, AUpdateCheckDelay);
    }
    /// Starts the shell with the language stored as chosen in the options.
    void MakeShellIn(TLanguageType ALanguage)
    {
        Options().SetLanguageType(ALanguage);
        Options().SetLanguageChosen(true);
        Options().Save();
        MakeShell();
    }
    [[nodiscard]] QString UserFile(const char* AName) const
    {
        return QString::fromLocal8Bit(Home.Tree().Path("data/Quillmere/")) + QString::fromLatin1(AName);
    }

    TDataHome Home;
    TScopedRecordingUiServices Ui;
    std::optional<TShell> Shell;
};

} // namespace qmtest
