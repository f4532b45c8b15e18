// Runs the official TOML compliance suite against the reader: every file
// that the suite lists for TOML 1.0.0 is read from the shared data folder at
// run time (set TOML_TEST_DIR to use another copy).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tagged_json.hpp"
#include "toml/toml.hpp"

namespace {

namespace fs = std::filesystem;

// TOML_TEST_DIR wins whenever it is set, even to an empty value. Otherwise the path starts from
// VELK_SOURCE_DIR, which the build must define as a string literal.
fs::path suite_dir() {
    if (const char* dir = std::getenv("TOML_TEST_DIR")) {
        return dir;
    }
    return fs::path(VELK_SOURCE_DIR) / ".." / "shared" / "toml-test";
}

// Nothing means the file could not be opened; an empty file gives an empty string, so callers can
// tell the two apart.
std::optional<std::string> read_file(const fs::path& path) {
    // Binary mode keeps carriage returns and control bytes as they are on disk, since the reader
    // has to judge exactly those bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The listed files under `prefix` ("valid/" or "invalid/") that end in .toml.
std::vector<std::string> listed(const std::string& prefix) {
    const fs::path list = suite_dir() / "tests" / "files-toml-1.0.0";
    const std::optional<std::string> text = read_file(list);
    if (!text) {
        ADD_FAILURE() << "the compliance suite is missing: cannot read " << list
                      << " (set TOML_TEST_DIR to its folder)";
        // ADD_FAILURE does not leave the function, so the empty list lets the caller's loop end
        // while the test still counts as failed.
        return {};
    }
    std::vector<std::string> files;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        // getline removes only the line feed. With a CRLF list, the leftover carriage return would
        // make the `.toml` check fail for every entry.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.starts_with(prefix) && line.ends_with(".toml")) {
            files.push_back(line);
        }
    }
    // Without this check a wrong prefix or an empty list would let both tests pass without reading
    // one document.
    if (files.empty()) {
        ADD_FAILURE() << list << " lists no " << prefix << " files";
    }
    return files;
}

TEST(TomlCompliance, ValidFilesDecodeToTheirJson) {
    const fs::path tests = suite_dir() / "tests";
    for (const std::string& name : listed("valid/")) {
        SCOPED_TRACE(name);
        const std::optional<std::string> text = read_file(tests / name);
        // The 5 is the length of ".toml", a suffix listed() has already checked: "valid/a.toml"
        // becomes "valid/a.json".
        const std::string json_name = name.substr(0, name.size() - 5) + ".json";
        const std::optional<std::string> json_text = read_file(tests / json_name);
        if (!text || !json_text) {
            ADD_FAILURE() << "cannot read " << name << " or " << json_name;
            // Moves on to the next file instead of stopping, so one run reports every failing
            // name.
            continue;
        }
        const std::optional<toml::testing::Json> expected = toml::testing::read_json(*json_text);
        if (!expected) {
            ADD_FAILURE() << json_name << " is not JSON this test reads";
            continue;
        }
        const auto document = toml::parse(*text);
        if (!document) {
            ADD_FAILURE() << "rejected: " << document.error().reason << " @ "
                          << document.error().line << ":" << document.error().column;
            continue;
        }
        // The difference is text rather than a bool, so a failure prints the path and both values.
        const std::string difference = toml::testing::compare_tagged(
            toml::testing::to_tagged_json(document->root()), *expected);
        EXPECT_EQ(difference, "");
    }
}

TEST(TomlCompliance, InvalidFilesAreRejected) {
    const fs::path tests = suite_dir() / "tests";
    for (const std::string& name : listed("invalid/")) {
        SCOPED_TRACE(name);
        const std::optional<std::string> text = read_file(tests / name);
        if (!text) {
            ADD_FAILURE() << "cannot read " << name;
            continue;
        }
        const auto document = toml::parse(*text);
        EXPECT_FALSE(document.has_value()) << "accepted an invalid document";
        // error() is read only when parsing failed, because a result that holds a document has no
        // error.
        if (!document) {
            // Lines and columns count from 1, so a 0 would mean a position that was never filled
            // in.
            EXPECT_GE(document.error().line, 1u);
            EXPECT_GE(document.error().column, 1u);
            EXPECT_FALSE(document.error().reason.empty());
        }
    }
}

}  // namespace
