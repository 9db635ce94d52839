// Helpers of the allocator tests. Include from one source file per test program: it also
// tells AddressSanitizer to return null for oversized requests instead of reporting them (and
// keeps the option every test program has, display_leak_suppressions.cpp).
#pragma once

#include <algorithm>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_TEST_ASAN 1
extern "C" const char* OrvTestSanitizerOptions()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=2048:intercept_tls_get_addr=0";
}
#endif
#endif

namespace orvtest {

inline bool AllZero(const void* block, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(block);
    return std::all_of(p, p + size, [](unsigned char b) { return b == 0; });
}

}  // namespace orvtest
