// The exhaustive comparison behind NumText::str: the former writer, which found the 17 decimals
// with its own big-number arithmetic, against the current one built on std::to_chars, over a few
// million random doubles and every decimal count from 0 to 20. Run once when the writer changes;
// it prints the disagreements (at most 20) and fails when there is any.
//   str_compare [count, 4000000 by default] [seed]

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numtext/numtext.h"

namespace {

namespace Former {

    // A non-negative integer as base-2^32 limbs, least significant first: enough arithmetic to
    // write a double's exact value in decimal.
    class BigNatural
    {
    public:
        explicit BigNatural(std::uint64_t value)
            : m_limbs { static_cast<std::uint32_t>(value),
                static_cast<std::uint32_t>(value >> 32U) }
        { }

        void multiply(std::uint32_t factor)
        {
            std::uint64_t carry = 0;
            for (auto &limb : m_limbs) {
                const std::uint64_t product = std::uint64_t { limb } * factor + carry;
                limb = static_cast<std::uint32_t>(product);
                carry = product >> 32U;
            }
            if (carry != 0)
                m_limbs.push_back(static_cast<std::uint32_t>(carry));
        }

        bool bit(std::size_t index) const
        {
            const std::size_t limb = index / 32;
            return limb < m_limbs.size() && ((m_limbs[limb] >> (index % 32)) & 1U) != 0;
        }

        void shiftLeft(std::size_t count)
        {
            m_limbs.insert(m_limbs.begin(), count / 32, 0U);
            for (std::size_t i = 0; i < count % 32; ++i)
                multiply(2);
        }

        void shiftRight(std::size_t count)
        {
            const std::size_t whole = std::min(count / 32, m_limbs.size());
            m_limbs.erase(m_limbs.begin(), m_limbs.begin() + static_cast<std::ptrdiff_t>(whole));
            const unsigned rest = count % 32;
            if (rest == 0)
                return;
            for (std::size_t i = 0; i < m_limbs.size(); ++i) {
                const std::uint32_t high =
                    i + 1 < m_limbs.size() ? m_limbs[i + 1] << (32U - rest) : 0U;
                m_limbs[i] = (m_limbs[i] >> rest) | high;
            }
        }

        void increment()
        {
            for (auto &limb : m_limbs)
                if (++limb != 0)
                    return;
            m_limbs.push_back(1U);
        }

        std::string decimal() const
        {
            std::vector<std::uint32_t> rest = m_limbs;
            std::string text;
            auto isZero = [&] {
                return std::all_of(
                    rest.begin(), rest.end(), [](std::uint32_t l) { return l == 0; });
            };
            do {
                std::uint64_t remainder = 0;
                for (auto it = rest.rbegin(); it != rest.rend(); ++it) {
                    const std::uint64_t current = (remainder << 32U) | *it;
                    *it = static_cast<std::uint32_t>(current / 1'000'000'000U);
                    remainder = current % 1'000'000'000U;
                }
                std::string part = std::to_string(remainder);
                if (!isZero())
                    part.insert(0, 9 - part.size(), '0');
                text.insert(0, part);
            } while (!isZero());
            return text;
        }

    private:
        std::vector<std::uint32_t> m_limbs;
    };

    // The digits of mantissa * 2^exponent * 10^17, rounded to an integer with halves up.
    std::string seventeenDecimalDigits(std::uint64_t mantissa, int exponent)
    {
        BigNatural scaled(mantissa);
        for (int i = 0; i < 17; ++i)
            scaled.multiply(10);
        if (exponent >= 0) {
            scaled.shiftLeft(static_cast<std::size_t>(exponent));
        } else {
            const auto shift = static_cast<std::size_t>(-exponent);
            const bool halfOrMore = scaled.bit(shift - 1);
            scaled.shiftRight(shift);
            if (halfOrMore)
                scaled.increment();
        }
        return scaled.decimal();
    }

    // Rounds a digit text (no sign, no point) by dropping its last `dropped` digits, halves up.
    std::string dropDigitsRoundingUp(std::string digits, std::size_t dropped)
    {
        if (dropped == 0)
            return digits;
        if (digits.size() <= dropped)
            digits.insert(0, dropped + 1 - digits.size(), '0');
        const bool up = digits[digits.size() - dropped] >= '5';
        digits.resize(digits.size() - dropped);
        if (up) {
            std::size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (i == 0)
                digits.insert(digits.begin(), '1');
            else
                ++digits[i - 1];
        }
        return digits;
    }

    std::string str(double value, int width, int decimals)
    {
        if (!std::isfinite(value))
            throw NumText::FloatError(NumText::invalidOperationText);
        decimals = std::max(decimals, 0);
        const double magnitude = std::fabs(value);
        int binaryExponent = 0;
        const double fraction = std::frexp(magnitude, &binaryExponent);
        // magnitude = mantissa * 2^(binaryExponent - 53), mantissa below 2^53.
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
        const int exponent = binaryExponent - 53;

        // The magnitude rounded to nearest at the 17th decimal, as digits without the point.
        std::string digits = seventeenDecimalDigits(mantissa, exponent);
        if (decimals < 17) {
            digits = dropDigitsRoundingUp(digits, static_cast<std::size_t>(17 - decimals));
        } else {
            digits.append(static_cast<std::size_t>(decimals - 17), '0');
        }
        const auto kept = static_cast<std::size_t>(decimals);
        if (digits.size() <= kept)
            digits.insert(0, kept + 1 - digits.size(), '0');

        std::string text = value < 0 ? "-" : "";
        text.append(digits, 0, digits.size() - kept);
        if (kept > 0) {
            text += '.';
            text.append(digits, digits.size() - kept, kept);
        }
        if (width > 0 && text.size() < static_cast<std::size_t>(width))
            text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
        return text;
    }

} // namespace Former

// Doubles of several kinds: any finite bit pattern, figures of a few decimals as a user types
// them, quotients like the program's, and values lying on or next to a half at the 17th decimal
// or at the second.
double draw(std::mt19937_64 &random)
{
    std::uniform_int_distribution<int> kind(0, 5);
    switch (kind(random)) {
    case 0: {
        double value = 0;
        do
            value = std::bit_cast<double>(random());
        while (!std::isfinite(value));
        return value;
    }
    case 1: // up to five decimals, as typed
        return static_cast<double>(
                   static_cast<std::int64_t>(random() % 2'000'000'001) - 1'000'000'000)
            / std::pow(10.0, static_cast<double>(random() % 6));
    case 2: // k / 2^18 lies on a half at the 17th decimal when k is odd
        return std::ldexp(static_cast<double>(random() % (1ULL << 40)), -18)
            * (random() % 2 ? 1 : -1);
    case 3: { // next to such a half
        const double tie = std::ldexp(static_cast<double>(random() % (1ULL << 30) | 1U), -18);
        return random() % 2 ? std::nextafter(tie, 0.0) : std::nextafter(tie, 1e300);
    }
    case 4: // halves at the second decimal and their neighbours
        return std::nextafter(static_cast<double>(random() % 100'000) / 200.0 + 0.005,
            random() % 3 == 0 ? 0.0 : (random() % 2 ? 1e300 : 0.005));
    default: // a quotient of two typed figures
        return static_cast<double>(random() % 100'000)
            / (static_cast<double>(random() % 997) + 1.66);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 4'000'000;
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 12);
    long compared = 0;
    long differing = 0;
    for (long i = 0; i < count; ++i) {
        const double value = draw(random);
        for (int decimals = 0; decimals <= 20; ++decimals) {
            const int width = static_cast<int>(random() % 6);
            const std::string former = Former::str(value, width, decimals);
            const std::string current = NumText::str(value, width, decimals);
            ++compared;
            if (former == current)
                continue;
            if (++differing <= 20)
                std::printf("%a with %d decimals: former %s, current %s\n", value, decimals,
                    former.c_str(), current.c_str());
        }
    }
    std::printf("%ld doubles, %ld texts compared, %ld differ\n", count, compared, differing);
    return differing == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
