#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "skytexts.h"

// A set of sky texts packed into three words, to keep plans by: a night's
// schedule keeps hundreds of thousands of plans, and their texts joined in
// a string cost more memory than the plans. Two sets of texts pack to the
// same key exactly when they are equal.
namespace yux3 {

struct PlanKey {
    std::array<std::uint64_t, 3> words{};

    auto operator<=>(const PlanKey&) const = default;
};

// Nothing for texts that do not pack (a character other than a digit or a
// point, or more than the words hold): those are kept by SkyTexts::key().
std::optional<PlanKey> packedKey(const SkyTexts& texts);

}  // namespace yux3
