#include "rtl/Utils.h"

#include <QFontMetrics>
#include <QImage>

#include <algorithm>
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

// A run of zeros alone gets no mark of its own: its mark carries on to the next run
// that has a non-zero digit.
TDigitRunLayout LayOutDigitRuns(const QString& s, bool stripZeros)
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

constexpr int MarkKey = 2 * int(u'9') + 1;

// Reads the tokens of a text in place: the text after zero dropping, with a mark
// before the first kept digit of each run (a run of zeros alone has length 0).
// Zeros are dropped only outside a run; once a run has begun, all its digits count.
class TTokenReader {
public:
    TTokenReader(QStringView text, bool marks, bool stripZeros)
        : FText(text), FMarks(marks), FStripZeros(marks && stripZeros)
    {
        SkipDroppedZeros();
    }

    [[nodiscard]] bool AtEnd() const { return FPos >= FText.size(); }

    TToken Next()
    {
        const QChar c = FText[FPos];
        if (FMarks && IsDigit(c) && !FInRun) {
            FInRun = true;
            return {MarkKey, SignificantLength(FPos)};
        }
        ++FPos;
        if (!IsDigit(c)) {
            FInRun = false;
            SkipDroppedZeros();
        }
        return {2 * int(FoldAscii(c)), 0};
    }

private:
    // A zero goes when any non-zero digit follows it later in the text. The last
    // non-zero digit is looked for only once a zero asks.
    void SkipDroppedZeros()
    {
        if (!FStripZeros || FPos >= FText.size() || FText[FPos] != u'0')
            return;
        if (FLastNonZero == Unknown) {
            FLastNonZero = -1;
            for (qsizetype j = FText.size() - 1; j > FPos; --j)
                if (IsNonZeroDigit(FText[j])) {
                    FLastNonZero = j;
                    break;
                }
        }
        while (FPos < FLastNonZero && FText[FPos] == u'0')
            ++FPos;
    }

    // The length of the run starting at j, counted from its first non-zero digit.
    [[nodiscard]] qsizetype SignificantLength(qsizetype j) const
    {
        while (j < FText.size() && FText[j] == u'0')
            ++j;
        qsizetype end = j;
        while (end < FText.size() && IsDigit(FText[end]))
            ++end;
        return end - j;
    }

    static constexpr qsizetype Unknown = -2;

    QStringView FText;
    bool FMarks;
    bool FStripZeros;
    qsizetype FLastNonZero = Unknown;
    qsizetype FPos = 0;
    bool FInRun = false;
};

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
    const TDigitRunLayout layout = LayOutDigitRuns(S, StripZeros);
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
    // Texts of which only one holds a digit compare as they are.
    const bool marks = HasDigit(A) && HasDigit(B);
    TTokenReader ra(A, marks, StripZeros);
    TTokenReader rb(B, marks, StripZeros);
    while (!ra.AtEnd() && !rb.AtEnd()) {
        const TToken ta = ra.Next();
        const TToken tb = rb.Next();
        if (ta.Key != tb.Key) {
            if (ta.Key != MarkKey && tb.Key != MarkKey)
                return (ta.Key - tb.Key) / 2;
            return ta.Key < tb.Key ? -1 : 1;
        }
        if (ta.Digits != tb.Digits)
            return ta.Digits < tb.Digits ? -1 : 1;
    }
    return int(!ra.AtEnd()) - int(!rb.AtEnd());
}

std::u32string NaturalSortKey(const QString& S, bool StripZeros)
{
    // The tokens of CompareNatural with marks on, a mark followed by its run length;
    // a character's key is even and the mark's odd, so a mark never meets a length.
    std::u32string key;
    key.reserve(size_t(S.size()) + 8);
    TTokenReader reader(S, true, StripZeros);
    while (!reader.AtEnd()) {
        const TToken token = reader.Next();
        key += char32_t(token.Key);
        if (token.Key == MarkKey)
            key += char32_t(token.Digits);
    }
    return key;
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
