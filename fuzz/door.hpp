#pragma once

// The C ABI door as the fuzz targets call it: source text is lexed as Rust,
// sent as wire records, expanded, and the response is checked and freed.
// Any crash, sanitizer report or leak is a finding; a fatal status is a
// normal outcome.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "entry.h"
#include "tokens/lexer.hpp"
#include "tokens/wire.hpp"

namespace fuzz_door {

// A crate that lists the umbrella crate, so that valid input expands.
inline void make_crate() {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "velk_fuzz_crate";
    fs::create_directories(dir);
    std::ofstream(dir / "Cargo.toml")
        << "[package]\nname = \"fuzz\"\n\n[dependencies]\nvelk = \"1\"\n";
    setenv("CARGO_MANIFEST_DIR", dir.c_str(), 1);
}

inline void expand(std::uint32_t kind, std::string_view source) {
    auto stream = tokens::lex(source);
    if (!stream) {
        return;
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
    VelkResponse response = velk_expand(kind, &request);
    if (response.status == VELK_STATUS_OK) {
        // The output must decode: the Rust side trusts it.
        auto* records = static_cast<const tokens::wire::Record*>(response.records);
        tokens::wire::decode({records, response.record_count},
                             std::string_view(response.text, response.text_len));
    }
    velk_response_free(response.owner);
}

}  // namespace fuzz_door
