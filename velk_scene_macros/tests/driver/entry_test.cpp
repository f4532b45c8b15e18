// Tests of the C ABI door: requests in wire form go in the way the Rust side
// sends them, and the response is decoded the way the Rust side reads it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "entry.h"
#include "tokens/display.hpp"
#include "tokens/token.hpp"
#include "tokens/wire.hpp"
#include "velk_macro_utils/velk_manifest.hpp"

namespace {

using tokens::wire::Record;
using tokens::wire::RecordKind;
namespace fs = std::filesystem;

// A request as the Rust side builds it: records, text, and the number of
// entries in its span table (the call site included).
struct WireInput {
    std::vector<Record> records;
    std::string text;
    std::uint32_t span_count = 1;

    // Appends a token with a fresh span handle, as the Rust side numbers them.
    void ident(std::string_view name) {
        records.push_back({static_cast<std::uint8_t>(RecordKind::Ident), 0, 0, span_count++,
                           static_cast<std::uint32_t>(text.size()),
                           static_cast<std::uint32_t>(name.size())});
        text += name;
    }
    void punct(char ch) {
        records.push_back({static_cast<std::uint8_t>(RecordKind::PunctAlone), 0, 0, span_count++,
                           static_cast<std::uint32_t>(static_cast<unsigned char>(ch)), 0});
    }
    void open(tokens::wire::WireDelimiter delimiter) {
        std::uint32_t whole = span_count++;
        std::uint32_t open_span = span_count++;
        std::uint32_t close_span = span_count++;
        records.push_back({static_cast<std::uint8_t>(RecordKind::GroupOpen),
                           static_cast<std::uint8_t>(delimiter), 0, whole, open_span, close_span});
    }
    void close() {
        records.push_back({static_cast<std::uint8_t>(RecordKind::GroupClose), 0, 0, 0, 0, 0});
    }
};

struct Outcome {
    std::uint32_t status = 0;
    std::string message;          // when fatal
    std::vector<Record> records;  // when ok
    std::string text;             // when ok
};

Outcome expand(std::uint32_t kind, const WireInput& input, const char* source_text = nullptr) {
    static const std::string file = "src/main.rs";
    VelkRequest request{};
    request.records = input.records.data();
    request.record_count = input.records.size();
    request.text = input.text.data();
    request.text_len = input.text.size();
    request.span_count = input.span_count;
    request.file = file.data();
    request.file_len = file.size();
    request.line = 3;
    request.column = 5;
    request.source_text = source_text;
    request.source_text_len = source_text == nullptr ? 0 : std::string_view(source_text).size();
    VelkResponse response = velk_expand(kind, &request);
    Outcome outcome;
    outcome.status = response.status;
    if (response.status == VELK_STATUS_OK) {
        auto* records = static_cast<const Record*>(response.records);
        outcome.records.assign(records, records + response.record_count);
        outcome.text.assign(response.text, response.text_len);
    } else {
        outcome.message.assign(response.message, response.message_len);
    }
    velk_response_free(response.owner);
    return outcome;
}

std::string without_spaces(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
}

std::string output_text(const Outcome& outcome) {
    return without_spaces(tokens::to_string(tokens::wire::decode(outcome.records, outcome.text)));
}

// A fresh directory per test; the manifest cache is process-wide, so no two
// tests share a manifest path.
fs::path fresh_dir(std::string_view name) {
    static int counter = 0;
    fs::path dir =
        fs::temp_directory_path() / ("velk_door_" + std::to_string(getpid()) + "_" +
                                     std::to_string(counter++) + "_" + std::string(name));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

fs::path crate_with_manifest(std::string_view name, std::string_view manifest) {
    fs::path dir = fresh_dir(name);
    std::ofstream(dir / "Cargo.toml") << manifest;
    return dir;
}

void set_manifest_dir(const fs::path& dir) {
    setenv("CARGO_MANIFEST_DIR", dir.c_str(), 1);
}

TEST(Door, EmptyInputNamesTheResolvedScope) {
    struct Case {
        std::uint32_t kind;
        std::string_view manifest;
        std::string_view expected;
    };
    const Case cases[] = {
        {VELK_MACRO_VSN, "[dependencies]\nvelk = \"1\"\n", "::velk::scene::SceneScope(())"},
        {VELK_MACRO_VSN_LIST, "[dependencies]\nvelk = \"1\"\n",
         "::velk::scene::SceneListScope(())"},
        {VELK_MACRO_VSN, "[dependencies]\nvelk_scene = \"1\"\n", "velk_scene::SceneScope(())"},
        {VELK_MACRO_VSN_LIST, "[package]\nname = \"game\"\n", "velk_scene::SceneListScope(())"},
    };
    for (const Case& c : cases) {
        set_manifest_dir(crate_with_manifest("empty", c.manifest));
        Outcome outcome = expand(c.kind, WireInput{});
        ASSERT_EQ(outcome.status, VELK_STATUS_OK) << outcome.message;
        EXPECT_EQ(output_text(outcome), c.expected) << c.manifest;
    }
}

TEST(Door, EnvironmentFaultsAreFatalWithTheirMessage) {
    unsetenv("CARGO_MANIFEST_DIR");
    Outcome unset = expand(VELK_MACRO_VSN, WireInput{});
    EXPECT_EQ(unset.status, VELK_STATUS_FATAL);
    EXPECT_EQ(unset.message, "CARGO_MANIFEST_DIR is not defined.");

    fs::path empty = fresh_dir("no_manifest");
    set_manifest_dir(empty);
    Outcome missing = expand(VELK_MACRO_VSN_LIST, WireInput{});
    EXPECT_EQ(missing.status, VELK_STATUS_FATAL);
    EXPECT_EQ(missing.message,
              "Cargo manifest does not exist at path " + (empty / "Cargo.toml").string());

    fs::path broken = crate_with_manifest("broken", "[dependencies\nvelk = 1\n");
    set_manifest_dir(broken);
    Outcome invalid = expand(VELK_MACRO_VSN, WireInput{});
    EXPECT_EQ(invalid.status, VELK_STATUS_FATAL);
    EXPECT_EQ(invalid.message,
              "Failed to parse cargo manifest: " + (broken / "Cargo.toml").string());
}

// The call site's file, line, column and source text reach the driver: the
// location of a named entity, and the warning for a call in parentheses.
TEST(Door, CallSiteReachesTheDriver) {
    set_manifest_dir(crate_with_manifest("call_site", "[dependencies]\nvelk = \"1\"\n"));
    WireInput named;
    named.punct('#');
    named.ident("Hero");
    Outcome with_name = expand(VELK_MACRO_VSN, named, "vsn! { #Hero }");
    ASSERT_EQ(with_name.status, VELK_STATUS_OK) << with_name.message;
    EXPECT_NE(output_text(with_name).find("(\"src/main.rs\",3usize,5usize)"), std::string::npos)
        << output_text(with_name);
    EXPECT_EQ(output_text(with_name).find("USE_BRACE_FOR_VSN_MACRO"), std::string::npos);

    Outcome parenthesised = expand(VELK_MACRO_VSN, WireInput{}, "vsn!()");
    ASSERT_EQ(parenthesised.status, VELK_STATUS_OK) << parenthesised.message;
    EXPECT_NE(output_text(parenthesised).find("USE_BRACE_FOR_VSN_MACRO"), std::string::npos);

    // IDE macro servers may know no source text: no check, no warning.
    Outcome unknown = expand(VELK_MACRO_VSN, WireInput{}, nullptr);
    ASSERT_EQ(unknown.status, VELK_STATUS_OK) << unknown.message;
    EXPECT_EQ(output_text(unknown), "::velk::scene::SceneScope(())");
}

// A syntax error is the whole output and is reported before the manifest is
// looked at, so it comes back even when the environment is broken. It points
// at the offending token through that token's span handle.
TEST(Door, SyntaxErrorNeedsNoManifestAndKeepsTheInputSpan) {
    unsetenv("CARGO_MANIFEST_DIR");
    for (std::uint32_t kind : {VELK_MACRO_VSN, VELK_MACRO_VSN_LIST}) {
        WireInput input;
        input.punct(',');  // no entity or list item starts with a comma
        std::uint64_t reads = velk_macro_utils::manifest_reads();
        Outcome outcome = expand(kind, input);
        ASSERT_EQ(outcome.status, VELK_STATUS_OK) << outcome.message;
        EXPECT_EQ(velk_macro_utils::manifest_reads(), reads);
        EXPECT_NE(output_text(outcome).find("::core::compile_error!"), std::string::npos)
            << output_text(outcome);
        bool literal_at_comma = false;
        for (const Record& record : outcome.records) {
            if (record.kind == static_cast<std::uint8_t>(RecordKind::Literal)) {
                literal_at_comma = record.span == 1;
            }
        }
        EXPECT_TRUE(literal_at_comma) << "the message literal should carry the comma's span";
    }
}

TEST(Door, DeeplyNestedInputIsAnErrorNotACrash) {
    unsetenv("CARGO_MANIFEST_DIR");
    for (auto delimiter :
         {tokens::wire::WireDelimiter::Parenthesis, tokens::wire::WireDelimiter::Bracket}) {
        WireInput input;
        for (int i = 0; i < 10000; ++i) {
            input.open(delimiter);
        }
        input.ident("A");
        for (int i = 0; i < 10000; ++i) {
            input.close();
        }
        Outcome outcome = expand(VELK_MACRO_VSN, input);
        ASSERT_EQ(outcome.status, VELK_STATUS_OK) << outcome.message;
        EXPECT_NE(output_text(outcome).find("compile_error"), std::string::npos);
    }
}

// Buffers only the bridge makes; a fault there must still come back as a
// message, never as a crash or an exception.
TEST(Door, MalformedRequestsAreFatal) {
    auto kind = [](RecordKind k) { return static_cast<std::uint8_t>(k); };
    struct Case {
        std::string_view what;
        std::vector<Record> records;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"unclosed group", {{kind(RecordKind::GroupOpen), 0, 0, 0, 0, 0}}, ""},
        {"stray close", {{kind(RecordKind::GroupClose), 0, 0, 0, 0, 0}}, ""},
        {"text out of range", {{kind(RecordKind::Ident), 0, 0, 0, 2, 10}}, "abc"},
        {"unknown record kind", {{200, 0, 0, 0, 0, 0}}, ""},
        {"unknown delimiter",
         {{kind(RecordKind::GroupOpen), 9, 0, 0, 0, 0},
          {kind(RecordKind::GroupClose), 0, 0, 0, 0, 0}},
         ""},
    };
    for (const Case& c : cases) {
        WireInput input;
        input.records = c.records;
        input.text = c.text;
        Outcome outcome = expand(VELK_MACRO_VSN, input);
        EXPECT_EQ(outcome.status, VELK_STATUS_FATAL) << c.what;
        EXPECT_FALSE(outcome.message.empty()) << c.what;
    }

    // Span handles name entries of the Rust side's table: one past its end
    // is refused, in a token or at either end of a group.
    WireInput with_spans;
    with_spans.ident("A");  // handle 1: the table has two entries
    for (Record bad : {Record{kind(RecordKind::Ident), 0, 0, 2, 0, 1},
                       Record{kind(RecordKind::GroupOpen), 0, 0, 1, 2, 1},
                       Record{kind(RecordKind::GroupOpen), 0, 0, 1, 1, 2}}) {
        WireInput input = with_spans;
        input.records.push_back(bad);
        if (bad.kind == kind(RecordKind::GroupOpen)) {
            input.close();
        }
        Outcome outcome = expand(VELK_MACRO_VSN, input);
        EXPECT_EQ(outcome.status, VELK_STATUS_FATAL);
        EXPECT_NE(outcome.message.find("span handle out of range"), std::string::npos)
            << outcome.message;
    }
    WireInput no_call_site;
    no_call_site.span_count = 0;
    Outcome without_table = expand(VELK_MACRO_VSN, no_call_site);
    EXPECT_EQ(without_table.status, VELK_STATUS_FATAL);
    EXPECT_NE(without_table.message.find("span table"), std::string::npos);

    Outcome unknown_macro = expand(99, WireInput{});
    EXPECT_EQ(unknown_macro.status, VELK_STATUS_FATAL);
    EXPECT_NE(unknown_macro.message.find("unknown macro kind"), std::string::npos);

    VelkResponse no_request = velk_expand(VELK_MACRO_VSN, nullptr);
    EXPECT_EQ(no_request.status, VELK_STATUS_FATAL);
    velk_response_free(no_request.owner);
}

}  // namespace
