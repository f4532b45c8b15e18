/*
 * Sets up a crate on disk, runs the derive on item text and turns its results into values that
 * tests can compare. The crate reaches the derive only through an environment variable of the
 * process, so use_crate has to run before any derive that needs the manifest. The door route
 * encodes the lexed tokens into records and text, calls velk_expand, and decodes the response
 * before releasing it.
 */
#include "support.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "entry.h"
#include "scene_component/mod.hpp"
#include "syntax/testing.hpp"
#include "tokens/wire.hpp"

namespace scene_component::testing {

namespace fs = std::filesystem;

fs::path use_crate(std::string_view manifest) {
    static int counter = 0;
    fs::path dir = fs::temp_directory_path() / ("velk_scene_component_" + std::to_string(getpid()) +
                                                "_" + std::to_string(counter++));
    // The process id and counter keep names apart within and between running processes, but an id
    // can be reused, so a directory left by an earlier run is cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the manifest is on disk before
    // the variable names its directory.
    std::ofstream(dir / "Cargo.toml") << manifest;
    setenv("CARGO_MANIFEST_DIR", dir.c_str(), 1);
    return dir;
}

tokens::TokenStream derive(std::string_view item) {
    return ::derive_scene_component(syntax::testing::lex(item));
}

DoorOutcome derive_through_door(std::string_view item) {
    tokens::wire::Buffers input = tokens::wire::encode(syntax::testing::lex(item));
    static const std::string file = "src/lib.rs";
    VelkRequest request{};
    // The request only points into `input` and `file`, so both must live until velk_expand
    // returns.
    request.records = input.records.data();
    request.record_count = input.records.size();
    request.text = input.text.data();
    request.text_len = input.text.size();
    request.span_count = 1;
    request.file = file.data();
    request.file_len = file.size();
    request.line = 1;
    request.column = 1;
    VelkResponse response = velk_expand(VELK_MACRO_DERIVE_SCENE_COMPONENT, &request);
    DoorOutcome outcome;
    outcome.status = response.status;
    if (response.status == VELK_STATUS_OK) {
        outcome.output = tokens::wire::decode(
            {static_cast<const tokens::wire::Record*>(response.records), response.record_count},
            {response.text, response.text_len});
    } else {
        outcome.message.assign(response.message, response.message_len);
    }
    // Releasing comes last because the output and the message are both read through the response's
    // pointers.
    velk_response_free(response.owner);
    return outcome;
}

std::string compile_errors(const tokens::TokenStream& output) {
    std::string out;
    // Written as an addition because `size() - 2` would wrap for outputs of fewer than two tokens.
    // Three tokens are needed: the name, `!` and the braces.
    for (std::size_t i = 0; i + 2 < output.size(); ++i) {
        const tokens::TokenTree& name = output[i];
        if (!name.is_ident("compile_error") || !output[i + 1].is_punct('!') ||
            !output[i + 2].is_group(tokens::Delimiter::Brace)) {
            continue;
        }
        const tokens::TokenStream& body = output[i + 2].group().stream;
        if (body.size() != 1 || !body[0].is_literal()) {
            continue;
        }
        // The path begins two `:` and one `core` before the name.
        tokens::Span start = i >= 3 ? output[i - 3].span() : name.span();
        out += body[0].literal().text.str() + " @ " + start.debug_string() + "-" +
               body[0].span().debug_string() + "\n";
    }
    return out;
}

}  // namespace scene_component::testing
