#pragma once

#include "rtl/EnumNames.h"
#include "rtl/Exceptions.h"
#include "rtl/TypedSet.h"

#include <QString>
#include <QStringView>

#include <pugixml.hpp>

#include <functional>
#include <optional>
#include <vector>

// Published properties of settings objects and their storage in XML elements: one
// child element per property, named like it, holding its value as text.

/// A text that does not convert to the property's type; its message is in the
/// current language (RaiseConvertError).
class EConvertError : public EQmError {
public:
    explicit EConvertError(QString message) : EQmError(ekInvalidArgument, std::move(message)) {}
};

/// The kinds of value a text can fail to be.
enum class TConvertFault { Integer, Boolean, Member, Set, Character, Float, Base64 };

/// Raises EConvertError saying, in the current language, that the text is no value
/// of that kind; the text is quoted as it is.
[[noreturn]] void RaiseConvertError(TConvertFault fault, const QString& text);

/// A property name the object does not publish, asked for in a save.
class EPropertyError : public EQmError {
public:
    explicit EPropertyError(const std::string& message) : EQmError(ekUnknown, QString::fromStdString(message))
    {
    }
};

/// How one value type is written and read as text.
template <class V> struct TTextCodec {
    std::function<QString(const V&)> ToText;
    std::function<V(const QString&)> FromText; // throws EConvertError
    /// An existing element with empty text sets the value (strings, sets): a text or
    /// a set the user cleared stays cleared. For other kinds empty text keeps the value.
    bool EmptyIsValue = false;
};

/// One published property: its name and how its value is read and written as text.
struct TPropertyInfo {
    QString Name;
    std::function<QString(const void*)> Read;
    std::function<void(void*, const QString&)> Write;
    bool EmptyIsValue = false;
};

using TPropertyTable = std::vector<TPropertyInfo>;

/// A property for a table: getter and setter of class T, and the codec of its type.
template <class T, class Getter, class Setter, class V>
TPropertyInfo Published(QString name, Getter get, Setter set, TTextCodec<V> codec)
{
    return TPropertyInfo{std::move(name),
                         [get, codec](const void* object) {
                             return codec.ToText(V(std::invoke(get, *static_cast<const T*>(object))));
                         },
                         [set, codec](void* object, const QString& text) {
                             std::invoke(set, *static_cast<T*>(object), codec.FromText(text));
                         },
                         codec.EmptyIsValue};
}

/// An object whose properties are published through one static table, in
/// declaration order.
class TPersistent {
public:
    virtual ~TPersistent() = default;
    [[nodiscard]] virtual const TPropertyTable& PublishedProperties() const = 0;

    /// The property of that exact name, or none.
    [[nodiscard]] const TPropertyInfo* FindProperty(QStringView name) const;
    /// The value as text; EPropertyError when the name is not published.
    [[nodiscard]] QString GetPropertyText(QStringView name) const;
    /// Sets the value from text; EConvertError when it does not convert.
    void SetPropertyText(QStringView name, const QString& text);
};

// Codecs of the value kinds.
[[nodiscard]] TTextCodec<bool> BoolCodec();
[[nodiscard]] TTextCodec<int> IntCodec();
[[nodiscard]] TTextCodec<qint64> Int64Codec();
[[nodiscard]] TTextCodec<QChar> CharCodec();
[[nodiscard]] TTextCodec<QString> StringCodec();
/// Up to 15 significant digits with the user's decimal separator ("1,5" under German
/// settings); reading also takes a point.
[[nodiscard]] TTextCodec<double> FloatCodec();

/// Enumerations by member identifier (read ignoring ASCII case).
template <NamedEnum E> [[nodiscard]] TTextCodec<E> EnumCodec()
{
    return {[](const E& v) { return EnumToName(v); },
            [](const QString& text) {
                const std::optional<E> value =
                    EnumFromName<E>(QStringView(text).trimmed(), TNameMatch::IgnoreAsciiCase);
                if (!value)
                    RaiseConvertError(TConvertFault::Member, text);
                return *value;
            }};
}

/// Sets as the identifiers of their members in declaration order, joined by ",".
template <NamedEnum E> [[nodiscard]] TTextCodec<TSet<E>> SetCodec()
{
    return {[](const TSet<E>& v) { return v.ToText(); },
            [](const QString& text) {
                const std::optional<TSet<E>> value = TSet<E>::FromText(text, TNameMatch::IgnoreAsciiCase);
                if (!value)
                    RaiseConvertError(TConvertFault::Set, text);
                return *value;
            },
            true};
}

/// Writes a text into an element. A text whose bytes are all valid UTF-8 and whose
/// characters XML can hold (TAB, LF, CR, U+0020 on, no U+FFFE or U+FFFF) becomes
/// the element's text as it is; SaveXmlDocumentAtomically writes its carriage
/// returns as "&#13;", so no reader turns them into line feeds. A name holding
/// bytes that are not UTF-8 (FileNames.h), or a text with another control
/// character, gets its display form as text (U+FFFD per such byte or character)
/// and the attribute "bytes" with the Base64 of its exact bytes, so it comes back
/// unchanged and the document stays valid XML in UTF-8. Every property text is
/// written this way.
void WriteTextElement(pugi::xml_node element, const QString& text);

/// Reads what WriteTextElement wrote: the "bytes" attribute when present, else the
/// text; the empty text for no element. EConvertError when the attribute is not
/// Base64.
[[nodiscard]] QString ReadTextElement(pugi::xml_node element);

/// The largest file LoadXmlDocument reads: the program's files are far smaller,
/// and a parsed document takes several times its file's size in memory.
inline constexpr qint64 MaxXmlFileSize = qint64(64) << 20;

/// Reads the file with the exact bytes of its name (FileNames.h) and parses it with
/// white space kept in text. Only a regular file is read (a link is followed), and
/// opening it never waits (OpenFileForReading). Raises EQmError naming the file when
/// it cannot be read (the kind of its errno; ekUnknown for a FIFO, a device or a file
/// over MaxXmlFileSize) or is not well-formed XML (ekUnknown).
void LoadXmlDocument(const QString& fileName, pugi::xml_document& document);

/// Registers the German messages of this unit, those of RaiseConvertError too, with
/// the translation manager.
void InitXml();

/// A value that may be unknown: written as the empty text when it is, so reading
/// leaves it unknown (empty text keeps the value); otherwise as the inner codec says.
template <class V> [[nodiscard]] TTextCodec<std::optional<V>> OptionalCodec(TTextCodec<V> inner)
{
    return {[inner](const std::optional<V>& v) { return v ? inner.ToText(*v) : QString(); },
            [inner](const QString& text) { return std::optional<V>(inner.FromText(text)); }};
}

/// Reads one property from the child element of that name (exact case). Nothing
/// happens when the element is none, the child is missing, the name is not
/// published, or the text is empty (except for strings and sets, which become
/// empty). A text that does not convert raises EConvertError.
void LoadProperty(pugi::xml_node element, TPersistent& object, const QString& name);
void LoadProperties(pugi::xml_node element, TPersistent& object, const QStringList& names);

/// Writes one property into the child element of that name, creating it when
/// missing. EPropertyError when the name is not published.
void SaveProperty(pugi::xml_node element, const TPersistent& object, const QString& name);
void SaveProperties(pugi::xml_node element, const TPersistent& object, const QStringList& names);

/// Writes the document to a temporary file in the target's folder (created with its
/// parents first) and renames it over the target, so a failed write never loses the
/// old file. fileName is the program's form of the name (FileNames.h); the disk
/// gets its exact bytes. Returns false on any failure, and says why in errorText
/// when it is given.
[[nodiscard]] bool SaveXmlDocumentAtomically(const pugi::xml_document& document, const QString& fileName,
                                             QString* errorText = nullptr);

/// For tests: makes the next atomic file write (this save or any other) fail just
/// before it would commit.
void FailNextXmlSaveBeforeCommit();
