#include "rtl/Utils.h"

#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr qsizetype PadPerDigit = 320;

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsNonZeroDigit(QChar c)
{
    return c >= u'1' && c <= u'9';
}

char16_t FoldAscii(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? char16_t(u - u'a' + u'A') : u;
}

// A text after zero dropping, with the places where each digit run's length mark
// goes: before the first digit seen since the previous run ended.
struct TDigitRunLayout {
    QString Text;
    struct TMark {
        qsizetype Position; // in Text
        qsizetype Digits;   // length of the run from its first non-zero digit
    };
    std::vector<TMark> Marks;
};

// With `closeZeroRuns` a run of zeros alone gets a mark of length 0 when it ends;
// otherwise its mark carries on to the next run that has a non-zero digit.
TDigitRunLayout LayOutDigitRuns(const QString& s, bool stripZeros, bool closeZeroRuns)
{
    qsizetype lastNonZero = -1;
    for (qsizetype j = s.size() - 1; j >= 0; --j)
        if (IsNonZeroDigit(s[j])) {
            lastNonZero = j;
            break;
        }
    TDigitRunLayout layout;
    layout.Text.reserve(s.size());
    qsizetype mark = -1;
    qsizetype j = 0;
    while (j < s.size()) {
        const QChar c = s[j];
        // A zero goes when any non-zero digit follows it, in its run or later on.
        if (c == u'0' && stripZeros && j < lastNonZero) {
            ++j;
            continue;
        }
        if (IsDigit(c) && mark < 0)
            mark = layout.Text.size();
        if (!IsNonZeroDigit(c)) {
            if (closeZeroRuns && mark >= 0 && !IsDigit(c)) {
                layout.Marks.push_back({mark, 0});
                mark = -1;
            }
            layout.Text += c;
            ++j;
            continue;
        }
        qsizetype end = j + 1;
        while (end < s.size() && IsDigit(s[end]))
            ++end;
        layout.Marks.push_back({mark, end - j});
        layout.Text += QStringView(s).mid(j, end - j);
        j = end;
        mark = -1;
    }
    if (closeZeroRuns && mark >= 0)
        layout.Marks.push_back({mark, 0});
    return layout;
}

// One unit of comparison: a character folded to upper case, or the mark in front
// of a digit run. Marks among themselves order by the run's significant length,
// so a longer number sorts later whatever its digits; against a character a mark
// sorts as a digit would (every non-digit lies below "0" or above "9"). Runs of
// equal length then compare digit by digit, which is their value.
struct TToken {
    int Key;          // 2 x character code, or 2 x '9' + 1 for a mark
    qsizetype Digits; // run length of a mark, else 0
};

class TTokenReader {
public:
    explicit TTokenReader(const TDigitRunLayout& layout) : FLayout(layout) {}

    [[nodiscard]] bool AtEnd() const { return FPos >= FLayout.Text.size() && FMark >= FLayout.Marks.size(); }
    [[nodiscard]] qsizetype Remaining() const
    {
        return (FLayout.Text.size() - FPos) + qsizetype(FLayout.Marks.size() - FMark);
    }
    TToken Next()
    {
        if (FMark < FLayout.Marks.size() && FLayout.Marks[FMark].Position == FPos)
            return {2 * int(u'9') + 1, FLayout.Marks[FMark++].Digits};
        return {2 * int(FoldAscii(FLayout.Text[FPos++])), 0};
    }

private:
    const TDigitRunLayout& FLayout;
    qsizetype FPos = 0;
    std::size_t FMark = 0;
};

int ClampedDifference(qsizetype a, qsizetype b)
{
    return int(std::clamp<qsizetype>(a - b, -INT_MAX, INT_MAX));
}

int CompareLayouts(const TDigitRunLayout& a, const TDigitRunLayout& b)
{
    TTokenReader ra(a);
    TTokenReader rb(b);
    while (!ra.AtEnd() && !rb.AtEnd()) {
        const TToken ta = ra.Next();
        const TToken tb = rb.Next();
        if (ta.Key != tb.Key) {
            const bool bothCharacters = ta.Key % 2 == 0 && tb.Key % 2 == 0;
            if (bothCharacters)
                return (ta.Key - tb.Key) / 2;
            return ta.Key < tb.Key ? -1 : 1;
        }
        if (ta.Digits != tb.Digits)
            return ta.Digits < tb.Digits ? -1 : 1;
    }
    return ClampedDifference(ra.Remaining(), rb.Remaining());
}

} // namespace

bool HasDigit(const QString& S)
{
    return std::any_of(S.begin(), S.end(), IsDigit);
}

bool HasNonZeroDigitFrom(qsizetype Position, const QString& S)
{
    for (qsizetype i = std::max<qsizetype>(Position, 1) - 1; i < S.size(); ++i)
        if (IsNonZeroDigit(S[i]))
            return true;
    return false;
}

QString PadDigitRuns(const QString& S, bool StripZeros)
{
    const TDigitRunLayout layout = LayOutDigitRuns(S, StripZeros, false);
    QString result;
    qsizetype copied = 0;
    for (const TDigitRunLayout::TMark& mark : layout.Marks) {
        result += QStringView(layout.Text).mid(copied, mark.Position - copied);
        result += QString(PadPerDigit * mark.Digits, u'9');
        copied = mark.Position;
    }
    result += QStringView(layout.Text).mid(copied);
    return result;
}

int CompareNatural(const QString& A, const QString& B, bool StripZeros)
{
    const bool padded = HasDigit(A) && HasDigit(B);
    // Texts of which only one holds a digit compare as they are.
    const TDigitRunLayout a = padded ? LayOutDigitRuns(A, StripZeros, true) : TDigitRunLayout{A, {}};
    const TDigitRunLayout b = padded ? LayOutDigitRuns(B, StripZeros, true) : TDigitRunLayout{B, {}};
    return CompareLayouts(a, b);
}

int FontTextWidth(const QFont& Font, const QString& Text)
{
    // A scratch bitmap stands for the canvas; a QImage takes the screen's
    // logical resolution, so sizes in points come out as on screen.
    const QImage bitmap(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QFontMetrics(Font, &bitmap).horizontalAdvance(Text);
}

int FontTextHeight(const QFont& Font, const QString& Text)
{
    Q_UNUSED(Text);
    const QImage bitmap(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QFontMetrics(Font, &bitmap).height();
}

void CopyStringArray(TStringArray& Target, const QStringList& Source)
{
    Target.FItems = Source;
}

void AddToStringArray(TStringArray& Target, const QString& S)
{
    Target.FItems.append(S);
}

qsizetype StringArrayCount(const TStringArray& A)
{
    return A.FItems.size();
}

void CopyIntegerArray(TIntArray& Target, const QList<int32_t>& Source)
{
    Target.FItems = Source;
}

void AddToIntegerArray(TIntArray& Target, int32_t Value)
{
    Target.FItems.append(Value);
}

void ClearIntegerArray(TIntArray& Target)
{
    Target.FItems.clear();
}

bool IntegerArrayContains(const TIntArray& A, int32_t Value)
{
    return A.FItems.contains(Value);
}
