#pragma once

// A hand calculator for the expressions of the "memória de cálculo" (link/model/working.h):
// numbers with the given decimal separator and no thousands mark, + and − (or -), × ÷ · and /,
// a power a^b (right-associative, above a leading minus: −10^2 is −100), parentheses, ln(…),
// log10(…), exp(…), sin(…) and atan(…) in radians, √(…) and π. Worked out in long double; a text
// outside the grammar throws std::invalid_argument naming where it stopped.

#include <string_view>

long double handCalc(std::string_view expression, char separator);

// The decimals written after the separator of a number text: "−54,09" has 2, "28" none.
int writtenDecimals(std::string_view number, char separator);
