#pragma once

// The table rules of a document: which table a `[header]` or `[[header]]`
// opens, where a dotted key puts its value, and every redefinition that is
// an error. The scanner and the value parser know nothing of these rules.

#include <cstddef>

#include "result.hpp"
#include "scanner.hpp"
#include "toml/toml.hpp"

namespace toml::detail {

class TreeBuilder {
  public:
    TreeBuilder() = default;

    // `[key]`: defines the table (creating the tables before it as needed)
    // and makes it the one that key/value lines fill.
    Result<void> open_table(const Key& key);
    // `[[key]]`: appends a table to the array of tables and makes it current.
    Result<void> open_array_table(const Key& key);

    // The table that key/value lines fill, and how deep it is nested.
    Table& current() { return *current_; }
    std::size_t current_depth() const { return current_depth_; }

    // `key = value` in `table`, which is nested `depth` levels deep: makes
    // the tables of a dotted key's leading parts, then adds the value.
    static Result<void> insert(Table& table, std::size_t depth, const Key& key, Value value);

    // Closes an inline table for good and wraps it as a value.
    static Value inline_table(Table table);
    // Wraps the elements of `[...]` as a value.
    static Value array(std::vector<Value> items);

    Table take_root() { return std::move(root_); }

  private:
    // Walks the leading parts of a header's key from the root, creating
    // implicit tables; returns the table the last part belongs in.
    Result<Table*> walk_header(const Key& key, std::size_t& depth);

    Table root_;
    Table* current_ = &root_;
    std::size_t current_depth_ = 0;
};

// "nesting deeper than 128 levels" when `depth` is past the limit.
Result<void> check_depth(std::size_t depth, std::size_t offset);

}  // namespace toml::detail
