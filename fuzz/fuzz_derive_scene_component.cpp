// Fuzzes `#[derive(SceneComponent)]` through the C ABI door: the input is
// the item, lexed as Rust source; see fuzz_vsn.cpp.

#define VELK_FUZZ_MACRO VELK_MACRO_DERIVE_SCENE_COMPONENT
#include "fuzz_vsn.cpp"
