#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "airmass.h"
#include "band.h"
#include "coordinates.h"
#include "skyglow.h"
#include "skymoment.h"

// A target at one moment, as a plan needs it: where it stands, its airmass,
// the Moon's place for it, and each band's sky written into a settings form.
namespace yux3 {

class Form;

struct TargetSky {
    UtcTime time;
    Horizontal place;
    std::optional<double> airmass;  // nothing: the target is down
    MoonPlace moon;
    double moonSeparationDeg = 0;

    bool isDown() const { return !airmass; }
    // The Moon as the sky model takes it.
    MoonGeometry moonGeometry() const;
};

// The Moon is worked out once per moment; a moment with many targets passes
// it in.
TargetSky targetSky(const SkyMoment& moment, const Equatorial& target,
                    double lowestAltitudeDeg = kDefaultLowestAltitudeDeg);
TargetSky targetSky(const SkyMoment& moment, const MoonPlace& moon, const Equatorial& target,
                    double lowestAltitudeDeg = kDefaultLowestAltitudeDeg);

// The band's sky at the target from the settings' dark zenith sky and
// extinction; without the Moon (--no-moon) only the airmass brightens it.
double skyMagnitudeAt(const TargetSky& sky, Band band, double darkZenithMagnitude, double extinction, bool withMoon);

// The airmass as the airmass field takes it: "1.23".
std::string airmassFieldText(double airmass);

struct FormSky {
    // By band index; nothing where not written. U is never written: Compute
    // does not read its fields.
    std::array<std::optional<double>, 5> magnitudes;
    std::vector<std::string> problems;  // why a band's sky was not written
};

// Writes the target's airmass and every band's sky into the form, the way a
// user typing them would (the change rules run): what the plan is computed
// with. A band whose extinction or dark sky text is no number is left as it
// is, for Compute to report as it always does. A sky brighter than the field
// can hold is left out too and said in problems. The target must be up.
FormSky applyTargetSky(Form& form, const TargetSky& sky, bool withMoon);

}  // namespace yux3
