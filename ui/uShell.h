#pragma once

#include <QStringList>

/// The application shell: creates every window in its fixed order and the data
/// module last (whose creation runs the start-up), and destroys them in reverse.
///
/// Hosts exist before their guests: the main window first, the output settings
/// before their four pages, the page-elements page before the display editor, the
/// export settings before their six pages. Each form is held by its global QPointer
/// (uFormAccess.h); destruction goes through these, so a form that its Qt parent has
/// already deleted is skipped and nothing is freed twice.
class TShell {
public:
    /// AArguments: the command-line arguments after the program, for the main window.
    explicit TShell(const QStringList& AArguments, int AUpdateCheckDelay = -1);
    /// Marks the application as being destroyed, then frees the data module first
    /// and the main window last.
    ~TShell();
    TShell(const TShell&) = delete;
    TShell& operator=(const TShell&) = delete;
};

/// Once per process, after the process objects and before the shell: the window
/// units register their texts, the hint table is read, the user services and the
/// data module are set up, and the translation walker gets its hooks.
void InitWindowUnits();

/// The arguments of main after the program, each decoded losslessly from its bytes.
[[nodiscard]] QStringList DecodeArguments(int argc, char** argv);
