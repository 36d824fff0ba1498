#include "plankey.h"

#include <string_view>

namespace yux3 {

namespace {

// Four bits a character: 0 ends a text, 1 to 10 are the digits, 11 the
// point, 12 a sky field left alone. Every text ends in a 0 and holds none,
// so the sequence of nibbles gives back the texts.
constexpr std::uint64_t kEnd = 0;
constexpr std::uint64_t kPoint = 11;
constexpr std::uint64_t kLeftAlone = 12;
// The last word's top bit is the Moon's flag.
constexpr std::size_t kNibbles = 3 * 16 - 1;

class Packer {
public:
    bool put(std::uint64_t nibble)
    {
        if (m_count == kNibbles)
            return false;
        m_key.words[m_count / 16] |= nibble << (4 * (m_count % 16));
        ++m_count;
        return true;
    }

    bool putText(std::string_view text)
    {
        for (const char c : text) {
            std::uint64_t nibble = 0;
            if (c >= '0' && c <= '9')
                nibble = static_cast<std::uint64_t>(c - '0') + 1;
            else if (c == '.')
                nibble = kPoint;
            else
                return false;
            if (!put(nibble))
                return false;
        }
        return put(kEnd);
    }

    PlanKey& key() { return m_key; }

private:
    PlanKey m_key;
    std::size_t m_count = 0;
};

}  // namespace

std::optional<PlanKey> packedKey(const SkyTexts& texts)
{
    Packer packer;
    if (!packer.putText(texts.airmass))
        return std::nullopt;
    for (const auto& sky : texts.sky) {
        if (sky ? !packer.putText(*sky) : !(packer.put(kLeftAlone) && packer.put(kEnd)))
            return std::nullopt;
    }
    if (texts.nearMoon)
        packer.key().words[2] |= std::uint64_t{1} << 63;
    return packer.key();
}

}  // namespace yux3
