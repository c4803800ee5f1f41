#include "rtl/Translation.h"

#include "rtl/Exceptions.h"
#include "rtl/StringsUtils.h"
#include "rtl/XML.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <pugixml.hpp>

#include <memory>

namespace {

// A text has a letter when the program's case rule (a to z and the umlauts) changes
// some character of it.
bool HasLetter(const QString& s)
{
    return UpperCaseUmlauts(s) != LowerCaseUmlauts(s);
}

QString ChildText(const pugi::xml_node& entry, const char* name)
{
    return QString::fromUtf8(entry.child(name).text().get());
}

// Qt's own texts are in English, their source language; for German the system's
// translation of them is installed, process-wide like the translators of the
// application object. Without an application object, or without the translation
// files, they stay English.
bool& QtTranslationInstalled()
{
    static bool installed = false;
    return installed;
}

void ApplyQtTranslation(TLanguageType ALanguage)
{
    if (QCoreApplication::instance() == nullptr)
        return;
    static std::unique_ptr<QTranslator> translator;
    static bool tried = false;
    bool& installed = QtTranslationInstalled();
    const bool german = ALanguage == lngDe;
    if (german && !tried) {
        tried = true;
        auto loaded = std::make_unique<QTranslator>();
        if (loaded->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            translator = std::move(loaded);
    }
    if (!translator || german == installed)
        return;
    if (german)
        QCoreApplication::installTranslator(translator.get());
    else
        QCoreApplication::removeTranslator(translator.get());
    installed = german;
}

} // namespace

TLanguageManager::TLanguageManager() : FPropArray{"Caption", "Hint", "Description", "TextHint"} {}

void TLanguageManager::Load(const QString& AFileName)
{
    FFileName = AFileName;
    pugi::xml_document doc;
    // Read as the user's files are: a FIFO in the table's place would stop the start
    // waiting for a writer, a device would be read without end. Such a table, like a
    // damaged one, is read not at all rather than in part: the program starts in
    // German, as without a table.
    try {
        LoadXmlDocument(AFileName, doc);
    } catch (const EQmError&) {
        return;
    }
    if (!doc.document_element())
        return;
    for (const pugi::xml_node entry : doc.document_element().children()) {
        if (entry.type() != pugi::node_element)
            continue;
        const QString key = ChildText(entry, LanguageTypeNames[lngDe]);
        // Without a German text the entry would translate the empty text, which
        // every empty caption asks for.
        if (key.isEmpty())
            continue;
        for (size_t lang = 0; lang < LanguageTypeNames.size(); ++lang) {
            const QString text = ChildText(entry, LanguageTypeNames[lang]);
            if (!text.isEmpty())
                FLangDicts[lang].insert(key, text);
        }
    }
    if (FHooks.ReadControlNames)
        FHooks.ReadControlNames();
}

void TLanguageManager::Add(const QString& AStr)
{
    if (HasLetter(AStr))
        FLangDicts[lngDe].insert(AStr, AStr);
}

void TLanguageManager::Add(std::initializer_list<QString> AStrs)
{
    for (const QString& s : AStrs)
        Add(s);
}

QString TLanguageManager::Get(const QString& AStr) const
{
    return FLangDicts[FLangType].value(AStr, AStr);
}

QString TLanguageManager::ReplaceParams(const QString& AText, std::span<const QString> AParams)
{
    QString result;
    result.reserve(AText.size());
    std::array<bool, 4> done{};
    qsizetype i = 0;
    while (i < AText.size()) {
        if (AText[i] == u'%' && i + 2 < AText.size() && AText[i + 1] == u's') {
            const int n = AText[i + 2].unicode() - u'1';
            if (n >= 0 && size_t(n) < AParams.size() && !done[size_t(n)]) {
                // Only the first occurrence of each placeholder is replaced.
                done[size_t(n)] = true;
                result += AParams[size_t(n)];
                i += 3;
                continue;
            }
        }
        result += AText[i];
        ++i;
    }
    return result;
}

QString TLanguageManager::GetAsUpCase(const QString& AStr) const
{
    return FirstToUpper(Get(AStr));
}

QString TLanguageManager::GetAsLowCase(const QString& AStr) const
{
    return FirstToLower(Get(AStr));
}

void TLanguageManager::SetLanguage(TLanguageType AValue)
{
    FLangType = AValue;
    ApplyQtTranslation(AValue);
    if (FHooks.UpdateControlProperties)
        FHooks.UpdateControlProperties();
}

TLanguageType TLanguageManager::GetSystemLanguageType()
{
    // The language's name in its own language ("Deutsch"), not in English.
    return LanguageTypeOfLanguageName(QLocale::system().nativeLanguageName());
}

TLanguageType TLanguageManager::LanguageTypeOfLanguageName(const QString& ANativeName)
{
    return ANativeName.contains(QStringLiteral("Deutsch"), Qt::CaseInsensitive) ? lngDe : lngEn;
}

QString TLanguageManager::GetLanguageTypeName(TLanguageType AType)
{
    return QString::fromLatin1(LanguageTypeNames[AType]);
}

namespace {
std::unique_ptr<TLanguageManager> gLanguageManager;
}

TLanguageManager& LanguageManager()
{
    if (gLanguageManager)
        return *gLanguageManager;
    // Asked before the process objects exist or after they are freed (a window
    // destroyed late): a manager without a table, which answers in German. It is
    // never freed, so it outlives every window.
    static TLanguageManager& german = *new TLanguageManager();
    return german;
}

void InitTranslation()
{
    gLanguageManager = std::make_unique<TLanguageManager>();
}

void FinalizeTranslation()
{
    gLanguageManager.reset();
}

TLanguageType QtTextLanguage()
{
    return QtTranslationInstalled() ? lngDe : lngEn;
}

QString Translate(const QString& AStr)
{
    return LanguageManager().Get(AStr);
}

QString ProgramFolder()
{
    const QString exeFolder = QCoreApplication::applicationDirPath() + u'/';
    if (QFile::exists(exeFolder + QStringLiteral("languages.xml")))
        return exeFolder;
    return QStringLiteral(QM_SHARE_DIR "/");
}
