// SPDX-License-Identifier: MIT
// Fairness report: draws N combinations through the program's own draw and
// random source and prints the tests that gaming regulators ask of a random
// number generator (frequency, runs, serial correlation), each judged at 99 %
// confidence.
//
//   fairnessreport [N] [--svg FILE]      N defaults to 1,000,000

#include "clockmixedrandom.h"
#include "memoryboxes.h"
#include "sixnumbers.h"
#include "statistics.h"

#include <QFile>
#include <QTextStream>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace {

constexpr int Numbers = 49;
constexpr int Boxes = 6;
constexpr double Confidence = 0.99;
constexpr double Combinations = 13'983'816; // 49 choose 6

// Counts the passes of the draw: one reseed each.
class CountingSource : public RandomSource
{
public:
    // The wrapped source is held by reference and must outlive this object; main() declares it
    // first.
    explicit CountingSource(RandomSource &source)
        : m_source(source)
    {
    }
    void reseed() override
    {
        ++passes;
        m_source.reseed();
    }
    float next() override { return m_source.next(); }
    long long passes = 0;

private:
    RandomSource &m_source;
};

// Pearson's statistic scaled so that its mean is that of a chi-square with
// `degrees`, for counts of events each of which has probability p per click.
// For numbers this is exact: a click's six numbers are drawn without
// replacement, which shrinks the statistic by (49 - 6) / (49 - 1).
double scaledP(const std::vector<double> &counts, double p)
{
    // For the numbers, p is 6/49, so the plain statistic averages 49 × 43/49 = 43 where a
    // chi-square with 48 degrees averages 48: it is stretched by 48/43 before the lookup.
    const double degrees = double(counts.size()) - 1;
    const double mean = double(counts.size()) * (1 - p);
    return ChiSquare::pValue(ChiSquare::statistic(counts) * degrees / mean, degrees);
}

const char *verdict(double p)
{
    // A fair source still fails each test about once in a hundred reports, so a single FAIL among
    // the ten tests proves little. A p that is not a number compares false and prints FAIL.
    return p > 1 - Confidence ? "pass" : "FAIL";
}

// Pearson's coefficient, in two passes: the means first, then the deviations from them. `y` must
// be at least as long as `x`; a series that does not vary gives 0/0, not a number.
double correlation(const std::vector<double> &x, const std::vector<double> &y)
{
    const auto n = double(x.size());
    double mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    return sxy / std::sqrt(sxx * syy);
}

// Wald-Wolfowitz runs test of click sums above and below 150, the middle of
// their symmetric distribution; sums of exactly 150 are left out.
double runsTestP(const std::vector<int> &sums, long long &runs, double &expected)
{
    double above = 0, below = 0;
    runs = 0;
    // Neither side is 0, so the first sum that counts opens a run.
    int previous = 0;
    for (int sum : sums) {
        // Replacing each number k by 50 - k turns a sum s into 300 - s, hence the symmetry about
        // 150. A sum left out does not end a run: 160, 150, 170 is one run.
        if (sum == 150)
            continue;
        const int side = sum > 150 ? 1 : -1;
        (side > 0 ? above : below) += 1;
        runs += side != previous;
        previous = side;
    }
    const double n = above + below;
    // With 500 sums on each side, 2 × 500 × 500 / 1000 + 1 = 501 runs are expected, with a
    // variance of 500 × 499 / 999, about 250. Too few runs and too many both lower p.
    expected = 2 * above * below / n + 1;
    const double variance = (expected - 1) * (expected - 2) / (n - 1);
    return Normal::twoSidedP((double(runs) - expected) / std::sqrt(variance));
}

// Each number's deviation from its expected frequency, as a bar above or
// below the expected line, with the band inside which 99 % of a fair draw's
// bars fall.
void writeSvg(const QString &path, const std::array<double, Numbers> &counts, double expected, double sigma)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "fairnessreport: cannot write %s\n", qPrintable(path));
        std::exit(EXIT_FAILURE);
    }
    constexpr int Width = 640, Height = 240, Bar = 12, Left = 30, Middle = 120;
    const double band = 2.576 * sigma; // 99 % of a normal distribution
    // Starting from the band keeps it inside the plot even when every bar is shorter.
    double widest = band;
    for (double c : counts)
        widest = std::max(widest, std::abs(c - expected));
    // The longest bar or the band takes 90 pixels, so the drawing stays between y = 30 and y =
    // 210, clear of the heading and of the labels.
    const double scale = 90 / widest;
    // Declared after the file, the stream is destroyed first and flushes its text while the file
    // is still open.
    QTextStream svg(&file);
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Width << "\" height=\"" << Height
        << "\" font-family=\"sans-serif\" font-size=\"10\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<rect x=\"" << Left << "\" y=\"" << Middle - band * scale << "\" width=\"" << Numbers * Bar
        << "\" height=\"" << 2 * band * scale << "\" fill=\"#e8f0ff\"/>\n";
    for (int n = 0; n < Numbers; ++n) {
        // SVG's y grows downwards and a height may not be negative: a surplus starts h above the
        // middle line, a deficit starts on the line, and both take the absolute height.
        const double h = (counts[n] - expected) * scale;
        svg << "<rect x=\"" << Left + n * Bar + 1 << "\" y=\"" << Middle - std::max(h, 0.0) << "\" width=\"" << Bar - 2
            << "\" height=\"" << std::abs(h) << "\" fill=\"#2e8b57\"/>\n";
        if (n % 6 == 0)
            svg << "<text x=\"" << Left + n * Bar << "\" y=\"" << Height - 8 << "\">" << n + 1 << "</text>\n";
    }
    svg << "<line x1=\"" << Left << "\" x2=\"" << Left + Numbers * Bar << "\" y1=\"" << Middle << "\" y2=\"" << Middle
        << "\" stroke=\"black\"/>\n"
        << "<text x=\"" << Left << "\" y=\"14\">Each number's frequency minus the expected "
        << qlonglong(std::llround(expected)) << "; shaded: where 99 % of a fair draw's numbers fall (\u00b1"
        << qlonglong(std::llround(band)) << ")</text>\n</svg>\n";
}

} // namespace

int main(int argc, char *argv[])
{
    long long draws = 1'000'000;
    QString svgPath;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        // Text that is no number converts to 0, so it ends in the usage message, as do 0, 1 and a
        // final --svg without a file. Two draws are the least that have a consecutive pair.
        if (argument == QLatin1String("--svg") && i + 1 < argc)
            svgPath = QString::fromLocal8Bit(argv[++i]);
        else if (argument.toLongLong() > 1)
            draws = argument.toLongLong();
        else {
            std::fprintf(stderr, "usage: fairnessreport [N] [--svg FILE]\n");
            return EXIT_FAILURE;
        }
    }

    ClockMixedRandom random;
    CountingSource counting(random);
    MemoryBoxes boxes;
    std::array<double, Numbers> counts{};
    // One row of 49 counts per box, laid end to end: number k of box i is at i × 49 + k - 1.
    std::vector<double> byBox(Boxes * Numbers);
    std::vector<double> pairs(Numbers * (Numbers - 1) / 2);
    std::array<std::vector<double>, Boxes> sequence;
    std::vector<int> sums;
    std::unordered_set<quint64> seen;
    long long repeats = 0;
    for (auto &s : sequence)
        s.reserve(size_t(draws));
    sums.reserve(size_t(draws));
    seen.reserve(size_t(draws));

    for (long long click = 0; click < draws; ++click) {
        drawSixNumbers(boxes, counting);
        std::array<int, Boxes> drawn{};
        quint64 combination = 0;
        int sum = 0;
        for (int i = 0; i < Boxes; ++i) {
            // The text must read as a number from 1 to 49, as it indexes the tables below without
            // a check.
            drawn[i] = boxes.text(i).toInt();
            ++counts[drawn[i] - 1];
            ++byBox[i * Numbers + drawn[i] - 1];
            sequence[i].push_back(drawn[i]);
            // One bit per number, 1 to 49, fits in 64 bits and forgets the order of the boxes: the
            // same six numbers always give the same key.
            combination |= quint64(1) << drawn[i];
            sum += drawn[i];
        }
        // Taking only ordered couples with a smaller first number meets each of the 15 pairs of a
        // click once, whichever boxes hold them.
        for (int a = 0; a < Boxes; ++a)
            for (int b = 0; b < Boxes; ++b)
                if (drawn[a] < drawn[b]) {
                    const int lo = drawn[a] - 1, hi = drawn[b] - 1;
                    // The pairs are stored as the rows of a triangle, row lo holding 48 - lo of
                    // them. Numbers 1 and 2 go to 0, 2 and 3 to 48, and 48 and 49 to 1 × 0 + 47 ×
                    // 50 / 2 = 1175, the last place.
                    ++pairs[lo * (2 * Numbers - lo - 1) / 2 + (hi - lo - 1)];
                }
        sums.push_back(sum);
        // Counts each draw whose combination was already seen: one drawn three times adds two.
        repeats += !seen.insert(combination).second;
    }

    const double n = double(draws);
    std::printf("Fairness report: %lld draws of six numbers out of 49\n\n", draws);
    std::printf("Frequency of each number (expected %.1f):\n", n * Boxes / Numbers);
    for (int k = 0; k < Numbers; ++k)
        std::printf("  %02d %8.0f%s", k + 1, counts[k], (k + 1) % 7 == 0 ? "\n" : "");
    std::printf("\n");

    std::printf("Tests, each passed when p > %.2f:\n", 1 - Confidence);
    const double pNumbers = scaledP({counts.begin(), counts.end()}, double(Boxes) / Numbers);
    std::printf("  numbers, chi-square (48 df)                        p = %.4f  %s\n", pNumbers, verdict(pNumbers));
    // A box takes one number per click, so its counts need no scaling as in scaledP(). The six
    // statistics are summed and judged against 6 × 48 = 288 degrees.
    double byBoxStatistic = 0;
    for (int i = 0; i < Boxes; ++i)
        byBoxStatistic += ChiSquare::statistic({byBox.begin() + i * Numbers, byBox.begin() + (i + 1) * Numbers});
    const double pByBox = ChiSquare::pValue(byBoxStatistic, Boxes * (Numbers - 1));
    std::printf("  number in each box, chi-square (6 x 48 df)         p = %.4f  %s\n", pByBox, verdict(pByBox));
    // Each click holds 15 of the 1176 possible pairs, which is the chance of a given pair per
    // click.
    const double pPairs = scaledP(pairs, 15.0 / double(pairs.size()));
    std::printf("  unordered pairs, chi-square (1175 df)              p = %.4f  %s\n", pPairs, verdict(pPairs));
    long long runs = 0;
    double expectedRuns = 0;
    const double pRuns = runsTestP(sums, runs, expectedRuns);
    std::printf("  runs of click sums above/below 150: %lld (expected %.0f)  p = %.4f  %s\n", runs, expectedRuns, pRuns,
                verdict(pRuns));
    std::printf("  serial correlation between consecutive clicks, per box:\n");
    for (int i = 0; i < Boxes; ++i) {
        const std::vector<double> &s = sequence[i];
        // Sets each click against the next: the series without its last value, and the same
        // without its first, n - 1 couples in all.
        const double r = correlation({s.begin(), s.end() - 1}, {s.begin() + 1, s.end()});
        // Without correlation r spreads by about 1/√(n - 1), so the product is close to a standard
        // normal value: over a million draws, r = 0.001 gives about 1.
        const double p = Normal::twoSidedP(r * std::sqrt(n - 1));
        std::printf("    box %d  r = %+.5f                                p = %.4f  %s\n", i + 1, r, p, verdict(p));
    }

    // With k numbers already taken, a uniform pass brings a new one with chance (49 - k)/49, so it
    // takes 49/(49 - k) passes on average; the six terms add up to about 6.3311.
    double exactPasses = 0;
    for (int k = 0; k < Boxes; ++k)
        exactPasses += double(Numbers) / (Numbers - k);
    std::printf("\nPasses per click: %.4f (exact %.4f)\n", double(counting.passes) / n, exactPasses);
    // The draws less the number of different combinations expected among them: about 34,900
    // repeats for a million draws. Their spread is taken as the square root, as for counts of rare
    // events.
    const double expectedRepeats = n - Combinations * (1 - std::pow(1 - 1 / Combinations, n));
    std::printf("Combinations drawn again: %lld (expected %.0f, standard deviation about %.0f)\n", repeats,
                expectedRepeats, std::sqrt(expectedRepeats));

    if (!svgPath.isEmpty()) {
        const double p = double(Boxes) / Numbers;
        // Each number's count is binomial: for a million draws about 122,449 expected, with a
        // standard deviation near 328.
        writeSvg(svgPath, counts, n * p, std::sqrt(n * p * (1 - p)));
        std::printf("Plot of the frequencies written to %s\n", qPrintable(svgPath));
    }
    // The exit status tells only that the report was made; a FAIL shows in the text alone.
    return EXIT_SUCCESS;
}
