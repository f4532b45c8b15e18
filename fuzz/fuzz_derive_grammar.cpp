// Fuzzes `#[derive(SceneComponent)]` with items assembled from the derive's
// grammar (see grammar.hpp) and sent through the C ABI door.

#include <cstddef>
#include <cstdint>

#include "door.hpp"
#include "grammar.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_door::make_crate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_grammar::Choices choices(data, size);
    fuzz_grammar::Writer writer(choices);
    writer.derive_item(1 + static_cast<int>(choices.pick(3)));
    std::string source = fuzz_grammar::damage(writer.take(), choices);
    fuzz_door::expand(VELK_MACRO_DERIVE_SCENE_COMPONENT, source);
    return 0;
}
