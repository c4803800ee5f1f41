#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

// Number-aware text comparison, text measuring and small list records.

/// A growable list of strings, owned by the record.
struct TStringArray {
    QStringList FItems;
};

/// A growable list of 32-bit signed integers, owned by the record.
struct TIntArray {
    QList<int32_t> FItems;
};

/// Compares two texts with every run of digits ordered by its value (a2 before
/// a10, img9a before img10, x0y12 before x1y9, any number of digits). Only when
/// both texts hold a digit; otherwise, and between the runs, the texts compare
/// character by character with A-Z equal to a-z and every other character by its
/// code; a text that is a prefix of the other comes first.
///
/// Runs of equal value with different leading zeros order the one with more zeros
/// first (a007 before a7). With `StripZeros` a zero in front of a run's first
/// non-zero digit, or in a run of zeros alone, is dropped wherever a non-zero digit
/// follows it anywhere later in the text, so a007 equals a7 (a text ending in a lone
/// zero keeps it; the zeros inside a run, as in a105, always count).
///
/// The result is negative, zero or positive; only its sign has a meaning. Compares
/// in place, without allocating.
[[nodiscard]] int CompareNatural(const QString& A, const QString& B, bool StripZeros);

/// A key of the text for sorting many texts by `CompareNatural` without comparing
/// them pairwise: keys compare element by element, a key that is the start of the
/// other first. Two keys compare as `CompareNatural` compares their texts whenever
/// both texts hold a digit, or neither does, or `StripZeros` is off. (When only one
/// text holds a digit, `CompareNatural` drops no zeros; the key always drops them, so
/// that keys order any set of texts consistently: a0b1 equals ab1 and ab1 follows ab,
/// so a0b1 follows ab.)
[[nodiscard]] std::u32string NaturalSortKey(const QString& S, bool StripZeros);

/// True when the text holds a character "0" to "9".
[[nodiscard]] bool HasDigit(const QString& S);
/// True when a character "1" to "9" stands at the 1-based position or later.
[[nodiscard]] bool HasNonZeroDigitFrom(qsizetype Position, const QString& S);
/// The text with a block of 320 "9" characters per digit inserted before each run
/// of digits that begins with "1" to "9" (before the leading zeros in front of
/// it, or before the first digit seen since the last run), after dropping zeros as
/// `CompareNatural` does with `StripZeros`. (`CompareNatural` orders the runs
/// without this text: the padding of nines cannot be told apart from real nines.)
[[nodiscard]] QString PadDigitRuns(const QString& S, bool StripZeros);

/// Width of the text in pixels when drawn in the font (at the screen's
/// resolution). Needs a QGuiApplication; call it on the user-interface thread.
[[nodiscard]] int FontTextWidth(const QFont& Font, const QString& Text);
/// Height of a line of text in pixels in the font (ascent plus descent).
[[nodiscard]] int FontTextHeight(const QFont& Font, const QString& Text);

/// Empties the target, then appends every string of the source in order.
void CopyStringArray(TStringArray& Target, const QStringList& Source);
void AddToStringArray(TStringArray& Target, const QString& S);
[[nodiscard]] qsizetype StringArrayCount(const TStringArray& A);

/// Empties the target, then appends every integer of the source in order.
void CopyIntegerArray(TIntArray& Target, const QList<int32_t>& Source);
void AddToIntegerArray(TIntArray& Target, int32_t Value);
void ClearIntegerArray(TIntArray& Target);
[[nodiscard]] bool IntegerArrayContains(const TIntArray& A, int32_t Value);
