/*
 * Implements the data module, whose constructor runs the start-up in order: styler, message
 * receiver, start-up state, language, and then the optional delayed update download. It keeps the
 * help file path of the current language, finds it again on every language-change message, and
 * opens it through the shell. When the download finishes, its handler reads the update
 * information, shows a notice at most once per offered version, and stores that version as the
 * last reported one.
 */
#include "ui/dmData.h"

#include "engine/uUser.h"
#include "rtl/AppVersion.h"
#include "rtl/ClientConnections.h"
#include "rtl/IOUtils.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/UiServices.h"
#include "ui/frmMain.h"
#include "ui/uFormAccess.h"

TdmData::TdmData(QObject* AParent, int AUpdateCheckDelay)
    : QObject(AParent), FStyler(std::make_unique<TStyler>())
{
    setObjectName(QStringLiteral("dmData"));
    // The global dmData points at this object before BindStyler and the rest of the start-up run.
    dmData = this;
    BindStyler();
    Messenger().AddReceiver(this);
    LoadStartupState();
    InitLanguage();
    FHttpFile = std::make_unique<THttpFileDownloader>();
    if (Options().CheckForUpdates())
        FHttpFile->DownloadFile(UpdateInfoUrl(), AUpdateCheckDelay,
                                [this](THttpFileDownloader* ASender) { UpdateInfoReceived(ASender); });
}

TdmData::~TdmData()
{
    Messenger().RemoveReceiver(this);
    // The downloader, whose callback captures this, is destroyed before the styler and before the
    // module's other members.
    FHttpFile.reset();
    FStyler.reset();
}

void TdmData::InitializeHelp()
{
    const QString folder = LanguageFolder();
    // Row 0 holds the German names and row 1 the English ones; within a row the HTML file is
    // preferred over the PDF.
    const char* const names[2][2] = {{"help-de.html", "help-de.pdf"}, {"help-en.html", "help-en.pdf"}};
    // Any language other than German uses the English files.
    const int language = Options().LanguageType() == lngDe ? 0 : 1;
    FHelpFile.clear();
    for (const char* name : names[language]) {
        const QString candidate = folder + QString::fromLatin1(name);
        if (PathExists(candidate)) {
            FHelpFile = candidate;
            return;
        }
    }
}

void TdmData::ShowHelp()
{
    // Existence is checked again because the file found by InitializeHelp may be gone by now.
    if (FHelpFile.isEmpty() || !PathExists(FHelpFile)) {
        UiServices().ShowError(FormMain, Translate(QString::fromUtf8(txtHelpNotFound)));
        return;
    }
    if (!OpenWithShell(FHelpFile))
        UiServices().ShowError(FormMain, Translate(QString::fromUtf8(txtHelpNotOpened)));
}

void TdmData::OnMessage(const TMsgInfo& AMsg)
{
    if (AMsg.Msg == msgLanguageChanged)
        InitializeHelp();
}

void TdmData::UpdateInfoReceived(THttpFileDownloader* ASender)
{
    // Empty content counts as a failed download: nothing is shown and the last reported version
    // stays as it is.
    if (ASender->Content().isEmpty())
        return;
    TUpdateInfo info;
    info.LoadFromString(ASender->Content());
    // Content without a version (an error page served as a success) is no update
    // document: it counts as a failed download and stores nothing.
    if (!info.VersionInfo().Valid)
        return;
    const QString offered = VersionToString(info.VersionInfo());
    const TVersionInfoRec lastReported = ParseVersionString(Settings().LastReportedVersion());
    // A notice shows only for a version newer than the last reported one; a version offered again
    // shows nothing.
    if (info.UpdateState() == updAvailable &&
        VersionToNumber(lastReported) < VersionToNumber(info.VersionInfo()))
        ShowUpdateInfo(offered, Options().LanguageType() == lngDe ? info.StringsDe() : info.StringsEn());
    // The version is stored even when no notice was shown, for example when the state is not
    // updAvailable.
    Settings().SetLastReportedVersion(offered);
}

void InitDataModule()
{
    // Registers both help texts so that Translate in ShowHelp can find them.
    LanguageManager().Add({QString::fromUtf8(txtHelpNotFound), QString::fromUtf8(txtHelpNotOpened)});
}
