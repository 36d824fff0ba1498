/*
 * Turns target positions, nights and band skies into cell texts, held in column tables that pair a
 * key and unit with a value function. The column lists for a position and for a night work on one
 * target; skyColumns wraps each of their value functions so that it reads from a band's row, which
 * makes every band repeat its target's figures. The band's own sky closes that list. Digits are
 * set in the small text functions at the top, so a change there reaches each column that calls
 * them.
 */
#include "skycolumns.h"

#include "numtext.h"
#include "skytexts.h"

namespace yux3 {

SkyColumns skyColumns(const std::optional<SkyRequest>& sky)
{
    // Any request gives the position columns; its night flag only adds the night's.
    if (!sky)
        return SkyColumns::None;
    return sky->night ? SkyColumns::Night : SkyColumns::At;
}

std::string degreesText(double degrees)
{
    return formatFixed(static_cast<long double>(degrees), 2);
}

std::string airmassText(double airmass)
{
    return airmassFieldText(airmass);
}

std::string hoursText(double hours)
{
    return formatFixed(static_cast<long double>(hours), 1);
}

std::string timeText(const std::optional<UtcTime>& time)
{
    return time ? isoText(*time) : std::string();
}

std::string skyText(const TargetPosition& position, Band band)
{
    // The magnitudes lie in bandIndex order. A missing one and one that skyFieldText gives no text
    // for both end as an empty cell.
    const auto& magnitude = position.sky[static_cast<std::size_t>(bandIndex(band))];
    if (!magnitude)
        return {};
    return skyFieldText(band, *magnitude).value_or(std::string());
}

const std::vector<Column<TargetPosition>>& positionColumns()
{
    using P = TargetPosition;
    // Built on the first call and kept for the whole run, so references to single columns stay
    // valid.
    static const std::vector<Column<P>> columns{
        {"time", ColumnType::Text, {}, [](const P& p) { return isoText(p.time); }},
        {"altitude_deg", ColumnType::Real, "deg", [](const P& p) { return degreesText(p.altitudeDeg); }},
        {"azimuth_deg", ColumnType::Real, "deg", [](const P& p) { return degreesText(p.azimuthDeg); }},
        {"airmass", ColumnType::Real, {}, [](const P& p) { return airmassText(p.airmass); }},
        {"moon_separation_deg", ColumnType::Real, "deg", [](const P& p) { return degreesText(p.moonSeparationDeg); }},
        {"moon_altitude_deg", ColumnType::Real, "deg", [](const P& p) { return degreesText(p.moonAltitudeDeg); }},
    };
    return columns;
}

const std::vector<Column<Observability>>& observabilityColumns()
{
    using O = Observability;
    // The transit altitude is a plain number, so the transit itself decides whether it is shown:
    // without one the cell is empty instead of a misleading angle.
    static const std::vector<Column<O>> columns{
        {"rise", ColumnType::Text, {}, [](const O& o) { return timeText(o.rise); }},
        {"transit", ColumnType::Text, {}, [](const O& o) { return timeText(o.transit); }},
        {"transit_altitude_deg", ColumnType::Real, "deg",
         [](const O& o) { return o.transit ? degreesText(o.transitAltitudeDeg) : std::string(); }},
        {"transit_airmass",
         ColumnType::Real,
         {},
         [](const O& o) { return o.transitAirmass ? airmassText(*o.transitAirmass) : std::string(); }},
        {"set", ColumnType::Text, {}, [](const O& o) { return timeText(o.set); }},
        {"dark_hours_up", ColumnType::Real, "h", [](const O& o) { return hoursText(o.darkHoursUp); }},
    };
    return columns;
}

const Column<BandRow>& skyMagColumn()
{
    static const Column<BandRow> column{"sky_mag", ColumnType::Real, "mag / arcsec2",
                                        [](const BandRow& row) {
                                            return row.table.position ? skyText(*row.table.position, row.band.band)
                                                                      : std::string();
                                        },
                                        kPlaceholder};
    return column;
}

std::vector<Column<BandRow>> skyColumns(SkyColumns which)
{
    std::vector<Column<BandRow>> columns;
    // Must come before the band's sky is added, which the other two choices share.
    if (which == SkyColumns::None)
        return columns;
    for (const Column<TargetPosition>& column : positionColumns()) {
        const bool airmass = column.key == "airmass";
        // The flag and the value function are captured by copy, because the lambda outlives this
        // loop.
        columns.push_back(columnOf<BandRow>(column, [airmass, value = column.value](const BandRow& row) {
            if (!row.table.position)
                return std::string();
            // The airmass is the table's ready text, which can differ from the one worked out for
            // the position.
            return airmass ? row.table.airmass : value(*row.table.position);
        }));
    }
    if (which == SkyColumns::Night)
        for (const Column<Observability>& column : observabilityColumns())
            columns.push_back(columnOf<BandRow>(column, [value = column.value](const BandRow& row) {
                return row.table.observability ? value(*row.table.observability) : std::string();
            }));
    columns.push_back(skyMagColumn());
    return columns;
}

}  // namespace yux3
