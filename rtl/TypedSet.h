#pragma once

#include "rtl/EnumNames.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <bitset>
#include <initializer_list>
#include <optional>
#include <vector>

/// A set of members of a named enumeration (rtl/EnumNames.h), any number of
/// members wide. Its text form, the stored form in every file, is the identifiers
/// of the members it holds in declaration order, joined by "," without blanks
/// ("linLeft,linTop"); the empty set is the empty text.
template <NamedEnum E> class TSet {
public:
    static constexpr std::size_t Width = EnumCount<E>();

    TSet() = default;
    TSet(std::initializer_list<E> members)
    {
        for (const E m : members)
            Include(m);
    }

    /// Every member of the enumeration.
    [[nodiscard]] static TSet All()
    {
        TSet s;
        s.FBits.set();
        return s;
    }

    /// Values outside the enumeration are never held; including one does nothing.
    void Include(E m)
    {
        if (EnumOrdinal(m) < Width)
            FBits.set(EnumOrdinal(m));
    }
    void Exclude(E m)
    {
        if (EnumOrdinal(m) < Width)
            FBits.reset(EnumOrdinal(m));
    }
    [[nodiscard]] bool Contains(E m) const { return EnumOrdinal(m) < Width && FBits.test(EnumOrdinal(m)); }
    [[nodiscard]] bool Empty() const { return FBits.none(); }
    [[nodiscard]] std::size_t Count() const { return FBits.count(); }

    /// The members held, in declaration order.
    [[nodiscard]] std::vector<E> Members() const
    {
        std::vector<E> result;
        for (std::size_t i = 0; i < Width; ++i)
            if (FBits.test(i))
                result.push_back(*EnumFromOrdinal<E>(i));
        return result;
    }

    TSet& operator+=(const TSet& other)
    {
        FBits |= other.FBits;
        return *this;
    }
    TSet& operator-=(const TSet& other)
    {
        FBits &= ~other.FBits;
        return *this;
    }
    TSet& operator*=(const TSet& other)
    {
        FBits &= other.FBits;
        return *this;
    }
    /// Union, difference and intersection.
    friend TSet operator+(TSet a, const TSet& b) { return a += b; }
    friend TSet operator-(TSet a, const TSet& b) { return a -= b; }
    friend TSet operator*(TSet a, const TSet& b) { return a *= b; }
    friend bool operator==(const TSet& a, const TSet& b) { return a.FBits == b.FBits; }

    [[nodiscard]] QString ToText() const
    {
        QString text;
        for (const E m : Members()) {
            if (!text.isEmpty())
                text += u',';
            text += EnumToName(m);
        }
        return text;
    }

    /// The set a text names. Blanks around the identifiers, empty entries and one
    /// pair of enclosing brackets ("[linLeft, linTop]") are accepted; nothing when
    /// an entry names no member.
    [[nodiscard]] static std::optional<TSet> FromText(QStringView text, TNameMatch match = TNameMatch::Exact)
    {
        text = text.trimmed();
        if (text.startsWith(u'[') && text.endsWith(u']'))
            text = text.mid(1, text.size() - 2);
        TSet result;
        for (const QStringView entry : text.split(u',')) {
            const QStringView name = entry.trimmed();
            if (name.isEmpty())
                continue;
            const std::optional<E> m = EnumFromName<E>(name, match);
            if (!m)
                return std::nullopt;
            result.Include(*m);
        }
        return result;
    }

private:
    std::bitset<Width> FBits;
};
