// Fuzzes `vsn!` through the C ABI door, as rustc's bridge calls it: the
// input is lexed as Rust source, sent as wire records, expanded, and the
// response is freed. Any crash, sanitizer report or leak is a finding; a
// fatal status is a normal outcome.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "entry.h"
#include "tokens/lexer.hpp"
#include "tokens/wire.hpp"

#ifndef VELK_FUZZ_MACRO
#define VELK_FUZZ_MACRO VELK_MACRO_VSN
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A crate that lists the umbrella crate, so that valid input expands.
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "velk_fuzz_crate";
    fs::create_directories(dir);
    std::ofstream(dir / "Cargo.toml")
        << "[package]\nname = \"fuzz\"\n\n[dependencies]\nvelk = \"1\"\n";
    setenv("CARGO_MANIFEST_DIR", dir.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view source(reinterpret_cast<const char*>(data), size);
    auto stream = tokens::lex(source);
    if (!stream) {
        return 0;
    }
    tokens::wire::Buffers input = tokens::wire::encode(*stream);
    static const std::string file = "src/main.rs";
    VelkRequest request{};
    request.records = input.records.data();
    request.record_count = input.records.size();
    request.text = input.text.data();
    request.text_len = input.text.size();
    request.span_count = 1;  // lexed spans travel as the call site
    request.file = file.data();
    request.file_len = file.size();
    request.line = 1;
    request.column = 1;
    request.source_text = nullptr;
    VelkResponse response = velk_expand(VELK_FUZZ_MACRO, &request);
    if (response.status == VELK_STATUS_OK) {
        // The output must decode: the Rust side trusts it.
        auto* records = static_cast<const tokens::wire::Record*>(response.records);
        tokens::wire::decode({records, response.record_count},
                             std::string_view(response.text, response.text_len));
    }
    velk_response_free(response.owner);
    return 0;
}
