#pragma once

#include <vector>

#include "columns.h"
#include "skycolumns.h"
#include "solve.h"

// The columns of a plan: each band's results as the window shows them,
// what --snr and --time solve for, and the sky.
namespace yux3 {

// A band's results (kResultColumns), then the time it exposes.
const std::vector<Column<BandPlan>>& bandColumns();

// The columns solved: the texts of the band's solved columns. reached:
// whether the search was reached, for the solved columns that name a key
// for it (never missing, but for a band without a plan).
Column<BandPlan> solvedColumn(const SolvedColumn& solved, std::size_t index);
Column<BandPlan> reachedColumn(const SolvedColumn& solved, std::size_t index);

// A row of the plan tables, one star field and band: the star field, the
// band, its results, the solved columns (then, with reachedFlags, whether
// each search was reached), and the sky columns.
std::vector<Column<BandRow>> planColumns(const std::vector<SolvedColumn>& solved, SkyColumns sky, bool reachedFlags);

}  // namespace yux3
