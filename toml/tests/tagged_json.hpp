#pragma once

// The compliance suite's expected values are JSON in which every scalar is
// tagged: {"type": "integer", "value": "1"}. This reads such JSON, turns a
// parsed document into the same shape, and compares the two the way the
// suite means it: floats by value, date-times by normalised text.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "toml/toml.hpp"

namespace toml::testing {

struct Json;
using JsonObject = std::map<std::string, Json>;
using JsonArray = std::vector<Json>;

// Only what the suite uses: objects, arrays and strings.
struct Json {
    std::variant<std::string, JsonArray, JsonObject> data;
};

// Nothing when the text is not JSON of that kind.
std::optional<Json> read_json(std::string_view text);

// The tagged form of a table.
Json to_tagged_json(const Table& table);

// Empty when equal, else where and how the two differ.
std::string compare_tagged(const Json& actual, const Json& expected, const std::string& path = "");

}  // namespace toml::testing
