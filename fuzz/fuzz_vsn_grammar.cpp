// Fuzzes `vsn!` and `vsn_list!` with inputs assembled from the scene
// notation's grammar (see grammar.hpp) and sent through the C ABI door.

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
    const bool list = choices.flip();
    const int depth = 2 + static_cast<int>(choices.pick(5));
    if (list) {
        writer.scene_list(depth);
    } else {
        writer.entity(depth);
    }
    std::string source = fuzz_grammar::damage(writer.take(), choices);
    fuzz_door::expand(list ? VELK_MACRO_VSN_LIST : VELK_MACRO_VSN, source);
    return 0;
}
