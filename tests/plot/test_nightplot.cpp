// The chart of a night as file contents: a line per target and the Moon's,
// scheduled blocks thick along their lines, a legend that stays within the
// picture, an SVG that parses whatever the targets are called, a PNG without
// a display.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "svgoutline.h"

#include "nightplot.h"

namespace yux3::plot {
namespace {

// Two targets and the Moon from 18:00 to 07:00 UTC, five minutes apart.
NightPlotData twoTargets(const std::string& first = "M 67", const std::string& second = "NGC 7789")
{
    NightPlotData data;
    data.title = "Night of 2025-01-15";
    for (double time = 18 * 3600; time <= 31 * 3600; time += 300)
        data.times.push_back(time);
    data.targets = {{first, {}}, {second, {}}};
    for (double time : data.times) {
        const double phase = (time - 18 * 3600) / (13 * 3600) * M_PI;
        data.targets[0].altitudesDeg.push_back(70 * std::sin(phase));
        data.targets[1].altitudesDeg.push_back(60 - 40 * phase / M_PI);
        data.moonAltitudesDeg.push_back(50 * std::sin(phase + 0.5));
    }
    data.sunset = 18.5 * 3600;
    data.darkStart = 20 * 3600;
    data.darkEnd = 29 * 3600;
    data.sunrise = 30.5 * 3600;
    data.minAltitudeDeg = 30;
    data.airmassScale = {{1.0, 90}, {1.5, 41.8}, {2.0, 30.0}};
    return data;
}

using test::outline;
using test::SvgOutline;

// The elements that draw something, without the groups around them.
QStringList drawn(QStringList elements)
{
    elements.removeAll(QStringLiteral("g"));
    return elements;
}

// The lines drawn across the whole chart: the Moon's and each target's.
std::vector<test::SvgPolyline> nightLines(const SvgOutline& svg, std::size_t samples)
{
    std::vector<test::SvgPolyline> lines;
    for (const test::SvgPolyline& polyline : svg.polylines)
        if (static_cast<std::size_t>(polyline.points.size()) == samples)
            lines.push_back(polyline);
    return lines;
}

class NightPlot : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
    }
};

TEST_F(NightPlot, SvgHoldsALinePerTargetAndTheMoonWithTheirLegend)
{
    const NightPlotData data = twoTargets();
    const std::optional<std::string> svg = renderNightPlot(data, "night.svg");
    ASSERT_TRUE(svg);
    const SvgOutline got = outline(*svg);
    ASSERT_TRUE(got.error.isEmpty()) << got.error.toStdString();
    // The lines through the night: one per target and the Moon's; the
    // shorter ones are the grid, the limit and the legend's samples.
    EXPECT_EQ(nightLines(got, data.times.size()).size(), 3u);
    for (const char* text : {"M 67", "NGC 7789", "Moon", "min. altitude", "Night of 2025-01-15", "UTC",
                             "Altitude (deg)", "Airmass", "19:00", "00:00", "06:00", "90", "1.5", "2.0"})
        EXPECT_TRUE(got.texts.contains(QString::fromUtf8(text))) << text;
}

// Past the palette's end the colours come again with another dash: of as
// many targets as the legend names, no two lines look alike, nor any like
// the Moon's.
TEST_F(NightPlot, NoTwoTargetsLookAlike)
{
    NightPlotData data = twoTargets();
    data.targets.resize(22, data.targets.front());
    for (std::size_t i = 0; i < data.targets.size(); ++i)
        data.targets[i].name = "T" + std::to_string(i + 1);
    const std::optional<std::string> svg = renderNightPlot(data, "x.svg");
    ASSERT_TRUE(svg);
    const SvgOutline got = outline(*svg);
    ASSERT_TRUE(got.error.isEmpty()) << got.error.toStdString();
    const std::vector<test::SvgPolyline> lines = nightLines(got, data.times.size());
    ASSERT_EQ(lines.size(), data.targets.size() + 1);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size(); ++j)
            EXPECT_FALSE(lines[i].stroke == lines[j].stroke && lines[i].dashes == lines[j].dashes)
                << "lines " << i << " and " << j << ": " << lines[i].stroke.toStdString() << " "
                << lines[i].dashes.toStdString();
    // The first round stays solid, as a short list has always been drawn.
    EXPECT_TRUE(lines[1].dashes.isEmpty() || lines[1].dashes == QStringLiteral("none"))
        << lines[1].dashes.toStdString();
}

TEST_F(NightPlot, PngIsDrawnWithoutADisplay)
{
    const std::optional<std::string> png = renderNightPlot(twoTargets(), "out/night.PNG");
    ASSERT_TRUE(png);
    ASSERT_GT(png->size(), 24u);
    EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(NightPlot, OtherExtensionsAreRefused)
{
    EXPECT_FALSE(renderNightPlot(twoTargets(), "night.pdf"));
    EXPECT_FALSE(renderNightPlot(twoTargets(), "svg"));
}

struct NameCase {
    const char* name;
    std::string target;
    QString shown;  // as the legend holds it
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileNames : public NightPlot, public ::testing::WithParamInterface<NameCase> {};

// A target's name may hold markup or bytes no XML allows: the legend holds
// it as text, with the elements a plain name gives.
TEST_P(HostileNames, StayTextInTheLegend)
{
    const NameCase& c = GetParam();
    const SvgOutline expected = outline(*renderNightPlot(twoTargets(), "x.svg"));
    const std::optional<std::string> svg = renderNightPlot(twoTargets(c.target), "x.svg");
    ASSERT_TRUE(svg);
    const SvgOutline got = outline(*svg);
    ASSERT_TRUE(got.error.isEmpty()) << got.error.toStdString() << "\n" << *svg;
    // The groups follow the painter's state, which a name's fonts may change.
    EXPECT_EQ(drawn(got.elements), drawn(expected.elements));
    EXPECT_TRUE(got.texts.contains(c.shown)) << got.texts.join(QStringLiteral("|")).toStdString();
    for (char control = 1; control < 0x20; ++control) {
        if (control != '\n') {  // the generator's own line ends
            EXPECT_EQ(svg->find(control), std::string::npos) << static_cast<int>(control);
        }
    }
}

const QString kReplacement(QChar::ReplacementCharacter);

INSTANTIATE_TEST_SUITE_P(Cases, HostileNames,
                         ::testing::Values(NameCase{"Script", "x</text><script>alert(1)</script>",
                                                    QStringLiteral("x</text><script>alert(1)</script>")},
                                           NameCase{"Ampersand", "M 67 & NGC 2682", QStringLiteral("M 67 & NGC 2682")},
                                           NameCase{"Controls",
                                                    std::string("a\x01"
                                                                "b\x1b[2J"),
                                                    QStringLiteral("a") + kReplacement + "b" + kReplacement + "[2J"},
                                           NameCase{"BadUtf8", std::string("a\xff", 2),
                                                    QStringLiteral("a") + kReplacement}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The height of a line at x, between its points.
double heightAt(const test::SvgPolyline& line, double x)
{
    for (qsizetype i = 1; i < line.points.size(); ++i) {
        const QPointF a = line.points[i - 1];
        const QPointF b = line.points[i];
        if (x <= b.x() || i + 1 == line.points.size())
            return a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y());
    }
    return NAN;
}

struct BlockCase {
    const char* name;
    std::optional<double> start;  // hours UTC of the night, past 24 after midnight
    std::optional<double> end;
    std::optional<std::pair<double, double>> drawn;  // the hours the thick piece spans
};

void PrintTo(const BlockCase& c, std::ostream* out)
{
    *out << c.name;
}

class Blocks : public NightPlot, public ::testing::WithParamInterface<BlockCase> {};

// The second target's block: a thick piece in its colour, from the block's
// start to its end as far as the chart reaches, lying on the target's line
// (the sampled points are 5 minutes apart; the block's ends fall between
// them). Nothing thick, and no legend entry for it, without a block.
TEST_P(Blocks, AreDrawnThickAlongTheirTargetsLine)
{
    const BlockCase& c = GetParam();
    NightPlotData data = twoTargets();
    if (c.start)
        data.targets[1].blockStart = *c.start * 3600;
    if (c.end)
        data.targets[1].blockEnd = *c.end * 3600;
    const std::optional<std::string> svg = renderNightPlot(data, "x.svg");
    ASSERT_TRUE(svg);
    const SvgOutline got = outline(*svg);
    ASSERT_TRUE(got.error.isEmpty()) << got.error.toStdString();

    const std::vector<test::SvgPolyline> lines = nightLines(got, data.times.size());
    ASSERT_EQ(lines.size(), 3u);
    const double left = lines.front().points.front().x();
    const double right = lines.front().points.back().x();
    auto x = [&](double hours) {
        return left + (hours * 3600 - data.times.front()) / (data.times.back() - data.times.front()) * (right - left);
    };
    // Thick pieces within the chart; the legend's sample lies right of it.
    std::vector<test::SvgPolyline> thick;
    for (const test::SvgPolyline& polyline : got.polylines)
        if (polyline.width > lines.front().width && !polyline.points.isEmpty() && polyline.points.front().x() < right)
            thick.push_back(polyline);

    EXPECT_EQ(got.texts.contains(QStringLiteral("scheduled block")), c.drawn.has_value());
    if (!c.drawn) {
        EXPECT_TRUE(thick.empty());
        return;
    }
    ASSERT_EQ(thick.size(), 1u);
    const test::SvgPolyline& piece = thick.front();
    std::vector<test::SvgPolyline> own;
    for (const test::SvgPolyline& line : lines)
        if (line.stroke == piece.stroke)
            own.push_back(line);
    ASSERT_EQ(own.size(), 1u) << piece.stroke.toStdString();
    EXPECT_NEAR(piece.points.front().x(), x(c.drawn->first), 0.01);
    EXPECT_NEAR(piece.points.back().x(), x(c.drawn->second), 0.01);
    for (const QPointF& point : piece.points) {
        EXPECT_GE(point.x(), piece.points.front().x());
        EXPECT_LE(point.x(), piece.points.back().x());
        EXPECT_NEAR(point.y(), heightAt(own.front(), point.x()), 0.01) << point.x();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Blocks,
                         ::testing::Values(BlockCase{"None", std::nullopt, std::nullopt, std::nullopt},
                                           BlockCase{"OnSamples", 21, 23, std::pair{21.0, 23.0}},
                                           BlockCase{"BetweenSamples", 21 + 2.5 / 60, 25 + 57.25 / 60,
                                                     std::pair{21 + 2.5 / 60, 25 + 57.25 / 60}},
                                           BlockCase{"StartOnly", 21, std::nullopt, std::nullopt},
                                           BlockCase{"CutAtTheChartsStart", 17, 19.5, std::pair{18.0, 19.5}},
                                           BlockCase{"CutAtTheChartsEnd", 30, 33, std::pair{30.0, 31.0}},
                                           BlockCase{"AfterTheChart", 32, 33, std::nullopt},
                                           BlockCase{"Empty", 22, 22, std::nullopt},
                                           BlockCase{"Backwards", 23, 22, std::nullopt}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct StandardCase {
    const char* name;
    bool targetBlock;  // the first target scheduled too
};

void PrintTo(const StandardCase& c, std::ostream* out)
{
    *out << c.name;
}

class StandardVisits : public NightPlot, public ::testing::WithParamInterface<StandardCase> {};

// A standard field's visit is drawn thick in black, never in its track's
// colour, with a legend row of its own beside the targets' blocks.
TEST_P(StandardVisits, AreDrawnInAColourOfTheirOwn)
{
    const StandardCase& c = GetParam();
    NightPlotData data = twoTargets();
    data.targets[1].blockStart = 22 * 3600;
    data.targets[1].blockEnd = 23 * 3600;
    data.targets[1].standard = true;
    if (c.targetBlock) {
        data.targets[0].blockStart = 20 * 3600;
        data.targets[0].blockEnd = 21 * 3600;
    }
    const std::optional<std::string> svg = renderNightPlot(data, "x.svg");
    ASSERT_TRUE(svg);
    const SvgOutline got = outline(*svg);
    ASSERT_TRUE(got.error.isEmpty()) << got.error.toStdString();
    const std::vector<test::SvgPolyline> lines = nightLines(got, data.times.size());
    ASSERT_EQ(lines.size(), 3u);
    const double right = lines.front().points.back().x();
    std::vector<QString> thick;
    for (const test::SvgPolyline& polyline : got.polylines)
        if (polyline.width > lines.front().width && !polyline.points.isEmpty() && polyline.points.front().x() < right)
            thick.push_back(polyline.stroke);
    ASSERT_EQ(thick.size(), c.targetBlock ? 2u : 1u);
    EXPECT_EQ(thick.back(), QStringLiteral("#000000"));
    for (const test::SvgPolyline& line : lines)
        EXPECT_NE(line.stroke, QStringLiteral("#000000"));
    if (c.targetBlock) {
        EXPECT_TRUE(std::ranges::any_of(lines, [&](const test::SvgPolyline& line) {
            return line.stroke == thick.front();
        })) << thick.front().toStdString();
    }
    EXPECT_TRUE(got.texts.contains(QStringLiteral("standard visit")));
    EXPECT_EQ(got.texts.contains(QStringLiteral("scheduled block")), c.targetBlock);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandardVisits,
                         ::testing::Values(StandardCase{"Alone", false}, StandardCase{"BesideATargetsBlock", true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct LegendCase {
    const char* name;
    std::size_t targets;
    bool block;          // the first target scheduled
    std::size_t listed;  // the targets the legend names
};

void PrintTo(const LegendCase& c, std::ostream* out)
{
    *out << c.name;
}

class Legend : public NightPlot, public ::testing::WithParamInterface<LegendCase> {};

// However many targets there are, the legend stays within the picture: it
// names the first ones that fit, says how many more there are, and always
// explains the Moon, the limit and the blocks.
TEST_P(Legend, NamesWhatFitsAndCountsTheRest)
{
    const LegendCase& c = GetParam();
    NightPlotData data = twoTargets();
    data.targets.resize(c.targets, data.targets.front());
    for (std::size_t i = 0; i < c.targets; ++i)
        data.targets[i].name = "T" + std::to_string(i + 1);
    if (c.block) {
        data.targets[0].blockStart = 21 * 3600;
        data.targets[0].blockEnd = 22 * 3600;
    }
    const std::optional<std::string> svg = renderNightPlot(data, "x.svg");
    ASSERT_TRUE(svg);
    const SvgOutline got = outline(*svg);
    ASSERT_TRUE(got.error.isEmpty()) << got.error.toStdString();

    for (std::size_t i = 1; i <= c.targets; ++i)
        EXPECT_EQ(got.texts.contains(QStringLiteral("T%1").arg(i)), i <= c.listed) << i;
    const QString more = QStringLiteral("\u2026 and %1 more").arg(c.targets - c.listed);
    EXPECT_EQ(got.texts.contains(more), c.listed < c.targets) << got.texts.join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(got.texts.contains(QStringLiteral("Moon")));
    EXPECT_TRUE(got.texts.contains(QStringLiteral("min. altitude")));
    EXPECT_EQ(got.texts.contains(QStringLiteral("scheduled block")), c.block);
    ASSERT_EQ(got.textAnchors.size(), got.texts.size());
    ASSERT_FALSE(got.viewBox.isEmpty());
    for (qsizetype i = 0; i < got.texts.size(); ++i) {
        // A baseline a descender's depth above the bottom edge.
        EXPECT_LE(got.textAnchors[i].y(), got.viewBox.bottom() - 5) << got.texts[i].toStdString();
        EXPECT_GE(got.textAnchors[i].y(), got.viewBox.top()) << got.texts[i].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Legend,
                         ::testing::Values(LegendCase{"Few", 3, false, 3}, LegendCase{"AsManyAsFit", 22, false, 22},
                                           LegendCase{"OneTooMany", 23, false, 21}, LegendCase{"Many", 60, false, 21},
                                           LegendCase{"AsManyAsFitWithABlock", 21, true, 21},
                                           LegendCase{"OneTooManyWithABlock", 22, true, 20}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace yux3::plot
