// Sorting a listing by name compares names in natural order: a sort of 200,000
// generated file names, timed per comparison (best of three rounds), with and
// without zero stripping, against a plain case-insensitive comparison.
#include "bench/Sides.h"
#include "rtl/Utils.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int NameCount = 200'000;

std::vector<QString> Names()
{
    static const char* const Stems[] = {"IMG_",  "DSC0",     "Holiday ", "track ",
                                        "Scan ", "report-v", "a",        "Folder"};
    static const char* const Tails[] = {".jpg",         ".JPG", ".png", " (2).jpeg",
                                        " - final.pdf", ".mp3", "",     "b.txt"};
    // The fixed seed gives every run the same 200,000 names, so the compare counts and times of
    // runs can be set side by side.
    std::mt19937 random(2011);
    std::vector<QString> names;
    names.reserve(NameCount);
    for (int i = 0; i < NameCount; ++i) {
        QString name = QString::fromLatin1(Stems[random() % std::size(Stems)]);
        // The width runs from 0 to 5, and rightJustified pads but never cuts: 42 at width 5
        // becomes "00042" and at width 0 stays "42", so some names carry leading zeros that
        // StripZeros affects.
        const int digits = int(random() % 6);
        name += QString::number(random() % 100'000).rightJustified(digits, u'0');
        // About one name in four gets a second number, such as "_17", so the comparison must go
        // past the first run of digits.
        if (random() % 4 == 0)
            name += u'_' + QString::number(random() % 50);
        name += QString::fromLatin1(Tails[random() % std::size(Tails)]);
        names.push_back(name);
    }
    return names;
}

// Sorts a fresh copy in each of three rounds and keeps the fastest round together with that
// round's compare count, so ns/compare is that round's time over its own count.
void Measure(const char* Label, const std::vector<QString>& Names,
             const std::function<bool(const QString&, const QString&)>& Less)
{
    double best = 0;
    uint64_t compares = 0;
    for (int round = 0; round < 3; ++round) {
        // Sorting the same vector again would start from sorted input, which changes both the time
        // and the number of compares.
        std::vector<QString> copy = Names;
        uint64_t count = 0;
        const auto start = std::chrono::steady_clock::now();
        std::sort(copy.begin(), copy.end(), [&](const QString& A, const QString& B) {
            ++count;
            return Less(A, B);
        });
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        // Round 0 always sets the starting best, because best begins at 0 and no time is below it.
        if (round == 0 || ns < best) {
            best = ns;
            compares = count;
        }
    }
    std::printf("%-32s %10llu compares %8.1f ms %7.1f ns/compare\n", Label,
                static_cast<unsigned long long>(compares), best / 1e6, best / double(compares));
}

} // namespace

int main(int argc, char** argv)
{
    if (!bench::NoArguments(argc, argv))
        return 2;
    const std::vector<QString> names = Names();
    Measure("CompareNatural", names,
            [](const QString& A, const QString& B) { return CompareNatural(A, B, false) < 0; });
    Measure("CompareNatural, StripZeros", names,
            [](const QString& A, const QString& B) { return CompareNatural(A, B, true) < 0; });
    // A case-insensitive compare with no digit handling, as the baseline for the cost of natural
    // order.
    Measure("QString::compare (reference)", names,
            [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    return 0;
}
