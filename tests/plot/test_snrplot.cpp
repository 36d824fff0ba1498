// The S/N plot as file contents: the SVG's curves and marks where the frame
// puts them, a PNG drawn without any display, and an SVG that stays
// well-formed XML of the same elements whatever the star field's name holds.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "svgoutline.h"

#include "snrplot.h"

namespace yux3::plot {
namespace {

struct Point {
    double x;
    double y;
};

// Every polyline of an SVG, as its points in the picture's units.
std::vector<std::vector<Point>> polylines(const std::string& svg)
{
    std::vector<std::vector<Point>> lines;
    for (const test::SvgPolyline& polyline : test::outline(svg).polylines) {
        std::vector<Point>& points = lines.emplace_back();
        for (const QPointF& point : polyline.points)
            points.push_back({point.x(), point.y()});
    }
    return lines;
}

// Two bands, each star's S/N rising with the square root of the time.
SnrPlotData twoBands()
{
    SnrPlotData data;
    data.title = "M 67";
    for (Band band : {Band::B, Band::V}) {
        for (bool brighter : {true, false}) {
            SnrCurve curve{band, brighter, {}};
            for (int count = 1; count <= 40; ++count)
                curve.points.emplace_back(count * 300.0, (brighter ? 100.0 : 30.0) * std::sqrt(count));
            data.curves.push_back(curve);
        }
    }
    data.planned = {{Band::B, 4200}, {Band::V, 1800}};
    data.saturation = {{Band::B, 960}, {Band::V, 572}};
    data.target = 150;
    return data;
}

bool hasVertical(const std::vector<std::vector<Point>>& lines, double x)
{
    for (const auto& line : lines)
        if (line.size() == 2 && std::abs(line[0].x - x) < 0.01 && std::abs(line[1].x - x) < 0.01 &&
            std::abs(line[0].y - PlotFrame::top) < 0.01 && std::abs(line[1].y - PlotFrame::bottom) < 0.01)
            return true;
    return false;
}

bool hasHorizontal(const std::vector<std::vector<Point>>& lines, double y)
{
    for (const auto& line : lines)
        if (line.size() == 2 && std::abs(line[0].y - y) < 0.01 && std::abs(line[1].y - y) < 0.01 &&
            std::abs(line[0].x - PlotFrame::left) < 0.01 && std::abs(line[1].x - PlotFrame::right) < 0.01)
            return true;
    return false;
}

class SnrPlot : public ::testing::Test {
protected:
    // No display and no platform chosen by the caller: the plot must draw
    // all the same.
    static void SetUpTestSuite()
    {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
    }
};

TEST_F(SnrPlot, SvgHoldsACurvePerBandAndStarAndTheMarks)
{
    const SnrPlotData data = twoBands();
    const std::optional<std::string> rendered = renderSnrPlot(data, "m67.svg");
    ASSERT_TRUE(rendered);
    const std::string& svg = *rendered;
    ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("<title>M 67</title>"), std::string::npos);
    const auto lines = polylines(svg);

    // The curves are the lines of many points, each point where the frame
    // puts its time and S/N.
    const PlotFrame frame = frameFor(data);
    std::vector<std::vector<Point>> curves;
    for (const auto& line : lines)
        if (line.size() > 2)
            curves.push_back(line);
    ASSERT_EQ(curves.size(), data.curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        ASSERT_EQ(curves[i].size(), data.curves[i].points.size());
        for (std::size_t j = 0; j < curves[i].size(); j += 13) {
            EXPECT_NEAR(curves[i][j].x, frame.x(data.curves[i].points[j].first), 0.01);
            EXPECT_NEAR(curves[i][j].y, frame.y(data.curves[i].points[j].second), 0.01);
        }
    }
    // Time runs on whole decades, logarithmically.
    EXPECT_EQ(frame.minSeconds, 100);
    EXPECT_EQ(frame.maxSeconds, 100000);
    EXPECT_NEAR(frame.x(1000), PlotFrame::left + (PlotFrame::right - PlotFrame::left) / 3.0, 1e-9);
    for (const BandMark& mark : data.planned)
        EXPECT_TRUE(hasVertical(lines, frame.x(mark.seconds))) << mark.seconds;
    for (const BandMark& mark : data.saturation)
        EXPECT_TRUE(hasVertical(lines, frame.x(mark.seconds))) << mark.seconds;
    EXPECT_TRUE(hasHorizontal(lines, frame.y(*data.target)));
    // The legend and the axis titles.
    for (const char* text : {"B brighter", "B fainter", "V brighter", "V fainter", "Integration time (s)", "S/N",
                             "planned integration", "target S/N 150"})
        EXPECT_NE(svg.find(std::string(">") + text + "<"), std::string::npos) << text;
}

TEST_F(SnrPlot, PngIsDrawnWithoutADisplay)
{
    const std::optional<std::string> rendered = renderSnrPlot(twoBands(), "out/m67.PNG");
    ASSERT_TRUE(rendered);
    const std::string& png = *rendered;
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    auto big = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(big(16), static_cast<unsigned>(PlotFrame::width));
    EXPECT_EQ(big(20), static_cast<unsigned>(PlotFrame::height));
}

TEST_F(SnrPlot, OtherExtensionsAreRefused)
{
    EXPECT_FALSE(renderSnrPlot(twoBands(), "m67.jpg"));
    EXPECT_FALSE(renderSnrPlot(twoBands(), "svg"));
}

using test::outline;
using test::SvgOutline;

struct HostileCase {
    const char* name;
    std::string title;
    QString shown;  // the title as the SVG's text holds it
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileTitles : public SnrPlot, public ::testing::WithParamInterface<HostileCase> {};

// A name may hold markup or bytes no XML allows; the SVG holds it as text, so
// it parses and has exactly the elements a plain name gives.
TEST_P(HostileTitles, StayText)
{
    const HostileCase& c = GetParam();
    SnrPlotData plain = twoBands();
    plain.title = "M 67";
    SnrPlotData hostile = twoBands();
    hostile.title = c.title;
    const SvgOutline expected = outline(*renderSnrPlot(plain, "x.svg"));
    ASSERT_TRUE(expected.error.isEmpty()) << expected.error.toStdString();
    const std::optional<std::string> svg = renderSnrPlot(hostile, "x.svg");
    ASSERT_TRUE(svg);
    const SvgOutline got = outline(*svg);
    ASSERT_TRUE(got.error.isEmpty()) << got.error.toStdString() << "\n" << *svg;
    EXPECT_EQ(got.elements, expected.elements);
    EXPECT_EQ(got.title, c.shown);
    for (char control = 1; control < 0x20; ++control) {
        if (control == '\n')  // the generator's own line ends
            continue;
        EXPECT_EQ(svg->find(control), std::string::npos) << static_cast<int>(control);
    }
    EXPECT_EQ(svg->find('\x7f'), std::string::npos);
}

const QString kReplacement(QChar::ReplacementCharacter);

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileTitles,
    ::testing::Values(HostileCase{"Script", "x</title><script>alert(1)</script><title>",
                                  QStringLiteral("x</title><script>alert(1)</script><title>")},
                      HostileCase{"Ampersand", "M 67 & NGC 2682", QStringLiteral("M 67 & NGC 2682")},
                      HostileCase{"Quotes", "a \"b\" 'c' ]]> <!-- d", QStringLiteral("a \"b\" 'c' ]]> <!-- d")},
                      HostileCase{"Controls",
                                  std::string("a\x01"
                                              "b\tc\nd\re\x7f\x1b[2J"),
                                  QStringLiteral("a") + kReplacement + "b" + kReplacement + "c" + kReplacement + "d" +
                                      kReplacement + "e" + kReplacement + kReplacement + "[2J"},
                      HostileCase{"NulAndBadUtf8", std::string("a\0b\xff", 4),
                                  QStringLiteral("a") + kReplacement + "b" + kReplacement}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace yux3::plot
