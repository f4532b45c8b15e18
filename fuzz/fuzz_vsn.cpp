// Fuzzes `vsn!` through the C ABI door, as rustc's bridge calls it: the
// input is lexed as Rust source, sent as wire records, expanded, and the
// response is freed (see door.hpp).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "door.hpp"

#ifndef VELK_FUZZ_MACRO
#define VELK_FUZZ_MACRO VELK_MACRO_VSN
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_door::make_crate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_door::expand(VELK_FUZZ_MACRO, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
