#pragma once

#include "engine/uMessages.h"
#include "ui/uStyler.h"

#include <QObject>
#include <QString>

#include <memory>

class THttpFileDownloader;

/// The data module: created last by the shell, its creation runs the program's
/// start-up; it owns the colour styler and the download of the update check at start,
/// and keeps the help file of the current language.
class TdmData : public QObject, public IReceiveMessages {
    Q_OBJECT
public:
    /// The pause between the start-up and the update request.
    static constexpr int UpdateCheckDelay = 2048;

    /// Runs the start-up: styler, settings, default profile, options, translation,
    /// the notifications 2040, 2028 and 2039, the scheduler, and, when the options
    /// ask for it, the update check after AUpdateCheckDelay milliseconds.
    explicit TdmData(QObject* AParent = nullptr, int AUpdateCheckDelay = UpdateCheckDelay);
    /// Unregisters; a download still running ends without calling back.
    ~TdmData() override;
    TdmData(const TdmData&) = delete;
    TdmData& operator=(const TdmData&) = delete;

    [[nodiscard]] TStyler& Styler() { return *FStyler; }

    /// The help file of the options' language: the first that exists of
    /// LanguageFolder + "help-de.html", "help-de.pdf" (German) or "help-en.html",
    /// "help-en.pdf"; empty when there is none.
    void InitializeHelp();
    [[nodiscard]] const QString& HelpFile() const { return FHelpFile; }
    /// Opens the help file through the desktop; without one, or when the desktop
    /// refuses it, an error box says so.
    void ShowHelp();

    void OnMessage(const TMsgInfo& AMsg) override;

    /// The finished handler of the update check at start.
    void UpdateInfoReceived(THttpFileDownloader* ASender);

private:
    std::unique_ptr<TStyler> FStyler;
    std::unique_ptr<THttpFileDownloader> FHttpFile;
    QString FHelpFile;
};

/// The German texts of the data module.
inline constexpr const char* txtHelpNotFound = "Die Hilfedatei wurde nicht gefunden.";
inline constexpr const char* txtHelpNotOpened = "Die Hilfedatei konnte nicht geöffnet werden.";
void InitDataModule();
