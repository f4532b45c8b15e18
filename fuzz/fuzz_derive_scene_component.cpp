// Fuzzes `#[derive(SceneComponent)]` through the C ABI door, as rustc's
// bridge calls it: the input is the item, lexed as Rust source.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "door.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_door::make_crate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_door::expand(VELK_MACRO_DERIVE_SCENE_COMPONENT,
                      std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
