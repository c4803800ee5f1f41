#pragma once

#include <QString>
#include <QStringView>

#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

// Enumerations whose members carry their identifiers. The identifiers are the
// stored form of the members in every settings and profile file.
//
// The unit that declares an enumeration declares its name table beside it, one
// identifier per member in declaration order (members count 0, 1, 2, ...):
//
//     enum TPageElement { peNone, peTitle, peColumnHeader };
//     inline constexpr std::string_view TPageElementNames[] = {"peNone", "peTitle", "peColumnHeader"};
//     constexpr std::span<const std::string_view> EnumNames(TPageElement) { return TPageElementNames; }
//     static_assert(EnumNamesAreSound<TPageElement>());

/// How a text is matched against the identifiers.
enum class TNameMatch {
    Exact,           ///< the same characters
    IgnoreAsciiCase, ///< A-Z equal to a-z, every other character exact
};

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e)
{
    {
        EnumNames(e)
        } -> std::convertible_to<std::span<const std::string_view>>;
};

namespace enumnames_detail {

constexpr char FoldAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

bool Matches(QStringView text, std::string_view name, TNameMatch match);

} // namespace enumnames_detail

/// The number of members.
template <NamedEnum E> constexpr std::size_t EnumCount()
{
    return std::span<const std::string_view>(EnumNames(E{})).size();
}

/// The position of a member in its declaration (0 for the first).
template <NamedEnum E> constexpr std::size_t EnumOrdinal(E value)
{
    return std::size_t(std::underlying_type_t<E>(value));
}

/// The member at a position; nothing outside 0 .. count - 1.
template <NamedEnum E> constexpr std::optional<E> EnumFromOrdinal(std::size_t ordinal)
{
    if (ordinal >= EnumCount<E>())
        return std::nullopt;
    return E(std::underlying_type_t<E>(ordinal));
}

/// True when every identifier is a non-empty ASCII identifier and no two are equal,
/// even ignoring ASCII case; meant for a static_assert beside each table.
template <NamedEnum E> constexpr bool EnumNamesAreSound()
{
    const std::span<const std::string_view> names = EnumNames(E{});
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty())
            return false;
        for (const char c : names[i]) {
            const bool ok =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
            if (!ok)
                return false;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (enumnames_detail::SameIgnoringAsciiCase(names[i], names[j]))
                return false;
    }
    return true;
}

/// The identifier of a member; the empty text for a value outside the table.
template <NamedEnum E> QString EnumToName(E value)
{
    const std::span<const std::string_view> names = EnumNames(value);
    const std::size_t ordinal = EnumOrdinal(value);
    if (ordinal >= names.size())
        return {};
    return QString::fromLatin1(names[ordinal].data(), qsizetype(names[ordinal].size()));
}

/// The member whose identifier matches the text; nothing when none does.
template <NamedEnum E> std::optional<E> EnumFromName(QStringView text, TNameMatch match = TNameMatch::Exact)
{
    const std::span<const std::string_view> names = EnumNames(E{});
    for (std::size_t i = 0; i < names.size(); ++i)
        if (enumnames_detail::Matches(text, names[i], match))
            return EnumFromOrdinal<E>(i);
    return std::nullopt;
}

/// The member whose identifier matches the text, else `fallback`.
template <NamedEnum E> E EnumFromNameOr(QStringView text, E fallback, TNameMatch match = TNameMatch::Exact)
{
    return EnumFromName<E>(text, match).value_or(fallback);
}
