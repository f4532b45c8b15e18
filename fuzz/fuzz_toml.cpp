// Fuzzes the TOML reader: any bytes must parse or be rejected with a
// position inside the text, never crash, and a parsed tree must be walkable.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "toml/toml.hpp"

namespace {

// Touches every value, so a broken tree shows up under the sanitizers.
std::size_t walk(const toml::Table& table, std::size_t depth);

std::size_t walk(const toml::Value& value, std::size_t depth) {
    if (depth > toml::kMaxDepth + 1) {
        std::abort();
    }
    if (const toml::Table* table = value.as_table()) {
        return walk(*table, depth + 1);
    }
    if (const toml::Array* array = value.as_array()) {
        std::size_t count = 1;
        for (const toml::Value& item : *array) {
            count += walk(item, depth + 1);
        }
        return count;
    }
    if (const std::string* text = value.as_string()) {
        return 1 + text->size();
    }
    return 1;
}

std::size_t walk(const toml::Table& table, std::size_t depth) {
    std::size_t count = 1;
    for (const toml::Table::Entry& entry : table) {
        if (table.get(entry.key) != &entry.value) {
            std::abort();
        }
        count += walk(entry.value, depth);
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = toml::parse(text);
    if (document) {
        volatile std::size_t count = walk(document->root(), 0);
        (void)count;
    } else if (document.error().line == 0 || document.error().column == 0 ||
               document.error().reason.empty()) {
        std::abort();
    }
    return 0;
}
