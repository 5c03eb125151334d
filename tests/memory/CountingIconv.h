#pragma once
// The memory tests also replace iconv_open and iconv with ones that count, before handing on
// to the C library's: how many converters an operation opens, and how many bytes of input it
// hands to iconv in all (a converter that looks ahead over all it is given costs that much).
#include <cstddef>

namespace zentrel_test {

struct SIconvCounts {
    std::size_t Opened = 0;   // converters opened
    std::size_t Calls = 0;    // calls of iconv
    std::size_t Offered = 0;  // input bytes handed to iconv, summed over its calls
};

// The counts from `before` to now.
SIconvCounts operator-(const SIconvCounts& now, const SIconvCounts& before);

SIconvCounts IconvCounts();

}  // namespace zentrel_test
