#pragma once

#include "rtl/EnumNames.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <span>

// The translation manager: every text the program shows is written in German and
// turned into the selected user-interface language here. The German text is the key.

/// The user-interface languages; German is the source language. The identifiers are
/// the element names of the translation table and the names of the language folders.
enum TLanguageType { lngDe, lngEn };

inline constexpr std::array<const char*, 2> LanguageTypeNames = {"lngDe", "lngEn"};

inline constexpr std::string_view TLanguageTypeNames[] = {"lngDe", "lngEn"};
constexpr std::span<const std::string_view> EnumNames(TLanguageType)
{
    return TLanguageTypeNames;
}
static_assert(EnumNamesAreSound<TLanguageType>() && EnumCount<TLanguageType>() == LanguageTypeNames.size());

/// One dictionary per language from a German source text to its text in that
/// language; keys compare exactly.
using TLanguageDicts = std::array<QHash<QString, QString>, LanguageTypeNames.size()>;

/// A parameter of a translated text: anything that converts to a QString.
template <typename T>
concept TextParam = std::convertible_to<const T&, QString>;

/// What the walker over the windows' controls does when the table has been read and
/// when the language changes. Installed by the layer that knows the controls.
struct TControlTextHooks {
    std::function<void()> ReadControlNames;
    std::function<void()> UpdateControlProperties;
};

/// Translates German source texts into the current language.
///
/// The German dictionary maps every known German text to itself: registered texts
/// (Add) and the German texts of the table file (Load). The other dictionaries hold
/// what the table file supplies. A text no dictionary knows is returned unchanged.
/// Used on the user-interface thread only.
class TLanguageManager {
public:
    TLanguageManager();

    /// Reads the table file "languages.xml": under a root element of any name, one
    /// element per entry whose children "lngDe" and "lngEn" hold the German key and
    /// its English text, white space kept. The file is read as LoadXmlDocument reads
    /// (a regular file only, never waiting, up to its size limit): a missing, damaged
    /// or too large file, or anything else in its place (a FIFO, a device, a link to
    /// one), changes nothing. An entry without a German text is skipped; an empty
    /// language text leaves that text untranslated; a later entry for the same German
    /// text wins.
    void Load(const QString& AFileName);

    /// Registers a German source text; a text without a letter (empty, a dash, a
    /// number) is not registered.
    void Add(const QString& AStr);
    void Add(std::initializer_list<QString> AStrs);

    /// The text in the current language, or AStr itself.
    [[nodiscard]] QString Get(const QString& AStr) const;

    /// Get, then the first "%s1" replaced by the first parameter, the first "%s2" by
    /// the second and so on, in one pass over the translated text: a parameter that
    /// itself holds "%s2" is never substituted again. A placeholder without a
    /// parameter, or absent from the text, is left as it is.
    template <TextParam... TParams>
    [[nodiscard]] QString GetWithParam(const QString& AStr, const TParams&... AParams) const
    {
        static_assert(sizeof...(TParams) >= 1 && sizeof...(TParams) <= 4, "one to four parameters");
        const std::array<QString, sizeof...(TParams)> params{QString(AParams)...};
        return ReplaceParams(Get(AStr), params);
    }

    /// Get with the first character in upper (lower) case; only a to z and the
    /// umlauts ä, ö, ü change case.
    [[nodiscard]] QString GetAsUpCase(const QString& AStr) const;
    [[nodiscard]] QString GetAsLowCase(const QString& AStr) const;

    [[nodiscard]] TLanguageType Language() const { return FLangType; }
    /// Makes the language current, gives Qt's own texts (standard buttons, file,
    /// print and message dialogs) the same language, and lets the control walker
    /// apply it. Sends no notification; the caller tells the windows.
    void SetLanguage(TLanguageType AValue);

    /// German when the language name of the user's locale, in its own language,
    /// contains "Deutsch" (any case); English otherwise.
    [[nodiscard]] static TLanguageType GetSystemLanguageType();
    [[nodiscard]] static TLanguageType LanguageTypeOfLanguageName(const QString& ANativeName);
    [[nodiscard]] static QString GetLanguageTypeName(TLanguageType AType);

    [[nodiscard]] const QString& FileName() const { return FFileName; }
    [[nodiscard]] const QHash<QString, QString>& Dict(TLanguageType AType) const { return FLangDicts[AType]; }

    /// For the control walker: control path to design-time text, and the names of
    /// the text properties it handles.
    [[nodiscard]] QHash<QString, QString>& CtrlDict() { return FCtrlDict; }
    [[nodiscard]] const QStringList& PropArray() const { return FPropArray; }
    void SetControlTextHooks(TControlTextHooks AHooks) { FHooks = std::move(AHooks); }

private:
    [[nodiscard]] static QString ReplaceParams(const QString& AText, std::span<const QString> AParams);

    TLanguageDicts FLangDicts;
    QHash<QString, QString> FCtrlDict;
    TLanguageType FLangType = lngDe;
    QString FFileName;
    QStringList FPropArray;
    TControlTextHooks FHooks;
};

/// The process-wide translation manager (see ProcessObjects).
[[nodiscard]] TLanguageManager& LanguageManager();
void InitTranslation();
void FinalizeTranslation();

/// The language Qt's own texts are in: German while their German translation is
/// installed (SetLanguage), English otherwise.
[[nodiscard]] TLanguageType QtTextLanguage();

/// Short forms for showing a text: LanguageManager().Get and GetWithParam.
[[nodiscard]] QString Translate(const QString& AStr);
template <TextParam... TParams>
[[nodiscard]] QString Translate(const QString& AStr, const TParams&... AParams)
{
    return LanguageManager().GetWithParam(AStr, AParams...);
}

/// The folder of the program's own files ("languages.xml", the help), with a
/// trailing "/": the executable's folder when the translation table lies there,
/// else the installed share folder.
[[nodiscard]] QString ProgramFolder();
