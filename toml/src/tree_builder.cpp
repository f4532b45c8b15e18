/*
 * Builds the tree of tables from the root, one header or key/value pair at a time. Headers go
 * through walk_header() to find their parent table, then define a table or append an element and
 * make it current; insert() then adds values below a given table. The origin stored in each table
 * records how it came to be, and every later attempt to reopen or extend it is judged by that
 * mark. Depth is counted along the way and checked before a level is added.
 */
#include "tree_builder.hpp"

#include <string>

namespace toml::detail {

namespace {

// `a.b.c` for the first `count` parts of a key, as messages show it.
std::string key_text(const Key& key, std::size_t count) {
    // Callers pass `i + 1` to name the key up to the failing part: for `a.b.c` failing at `b` the
    // text is `a.b` in backquotes.
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            text += '.';
        }
        text += key[i].name;
    }
    return "`" + text + "`";
}

}  // namespace

Result<void> check_depth(std::size_t depth, std::size_t offset) {
    // A depth equal to kMaxDepth still passes.
    if (depth > kMaxDepth) {
        return fail(offset, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    return {};
}

// Starts again from the root for each header, so it holds no pointers from earlier calls. On
// return `depth` is the depth of the returned table. An array of tables counts as two levels, the
// array and its element: for `[a.b]` with `a` such an array, `depth` is 2 and `b` is at 3.
Result<Table*> TreeBuilder::walk_header(const Key& key, std::size_t& depth) {
    Table* table = &root_;
    depth = 0;
    for (std::size_t i = 0; i + 1 < key.size(); ++i) {
        const KeyPart& part = key[i];
        TOML_TRY_VOID(check_depth(depth + 1, part.offset));
        Value* found = table->find(part.name);
        if (found == nullptr) {
            Table implicit;
            implicit.origin_ = Table::Origin::Implicit;
            table = &std::get<Table>(table->append(part.name, Value(std::move(implicit))).data_);
            ++depth;
            continue;
        }
        Value& value = *found;
        if (Table* child = std::get_if<Table>(&value.data_)) {
            // Tables of other origins may be passed through, including those made by dotted keys;
            // only inline ones are closed.
            if (child->origin_ == Table::Origin::Inline) {
                return fail(part.offset, "cannot add to the inline table " + key_text(key, i + 1));
            }
            table = child;
            ++depth;
            continue;
        }
        Array* array = std::get_if<Array>(&value.data_);
        if (array == nullptr || !array->of_tables_) {
            return fail(part.offset, key_text(key, i + 1) + " is already defined as a value");
        }
        // A header inside an array of tables belongs to its latest element.
        TOML_TRY_VOID(check_depth(depth + 2, part.offset));
        // back() is valid because open_array_table() adds an element right after it creates the
        // array.
        table = &std::get<Table>(array->items_.back().data_);
        depth += 2;
    }
    return table;
}

Result<void> TreeBuilder::open_table(const Key& key) {
    std::size_t depth = 0;
    Table* parent = TOML_TRY(walk_header(key, depth));
    const KeyPart& last = key.back();
    TOML_TRY_VOID(check_depth(depth + 1, last.offset));
    Value* found = parent->find(last.name);
    if (found == nullptr) {
        Table table;
        table.origin_ = Table::Origin::Header;
        // The pointer must come from the stored table, not the local one. It holds while lines are
        // added inside that table; a later append to the parent may move it, but the next header
        // sets `current_` anew.
        current_ = &std::get<Table>(parent->append(last.name, Value(std::move(table))).data_);
    } else {
        Table* table = std::get_if<Table>(&found->data_);
        // Only a table that a longer header made on the way may be defined.
        if (table == nullptr || table->origin_ != Table::Origin::Implicit) {
            return fail(last.offset, key_text(key, key.size()) + " is already defined");
        }
        // Changing the mark makes a second `[a]` fail, while `[a.b]` followed by `[a]` works and
        // keeps `b`.
        table->origin_ = Table::Origin::Header;
        current_ = table;
    }
    current_depth_ = depth + 1;
    return {};
}

Result<void> TreeBuilder::open_array_table(const Key& key) {
    std::size_t depth = 0;
    Table* parent = TOML_TRY(walk_header(key, depth));
    const KeyPart& last = key.back();
    TOML_TRY_VOID(check_depth(depth + 2, last.offset));
    Table element;
    element.origin_ = Table::Origin::Element;
    Value* found = parent->find(last.name);
    Array* array = nullptr;
    if (found == nullptr) {
        Array fresh;
        fresh.of_tables_ = true;
        array = &std::get<Array>(parent->append(last.name, Value(std::move(fresh))).data_);
    } else {
        array = std::get_if<Array>(&found->data_);
        if (array == nullptr || !array->of_tables_) {
            return fail(last.offset, key_text(key, key.size()) +
                                         " is already defined and not an array of tables");
        }
    }
    array->items_.push_back(Value(std::move(element)));
    // Taken after push_back(), which may move the earlier elements.
    current_ = &std::get<Table>(array->items_.back().data_);
    current_depth_ = depth + 2;
    return {};
}

// Static and independent of `current_`, so it also works on a table not yet in the tree. The
// origin of `table` itself is not looked at, only those of the tables below it. After `a.b = 1`,
// `a.c = 2` reuses the dotted table `a`. An error in a later part leaves the tables already made
// in place.
Result<void> TreeBuilder::insert(Table& table, std::size_t depth, const Key& key, Value value) {
    Table* target = &table;
    for (std::size_t i = 0; i + 1 < key.size(); ++i) {
        const KeyPart& part = key[i];
        TOML_TRY_VOID(check_depth(depth + 1, part.offset));
        Value* found = target->find(part.name);
        if (found == nullptr) {
            Table dotted;
            dotted.origin_ = Table::Origin::Dotted;
            target = &std::get<Table>(target->append(part.name, Value(std::move(dotted))).data_);
        } else {
            // Dotted keys extend only the tables that dotted keys made.
            Table* child = std::get_if<Table>(&found->data_);
            if (child == nullptr || child->origin_ != Table::Origin::Dotted) {
                return fail(part.offset, key_text(key, i + 1) + " is already defined");
            }
            target = child;
        }
        ++depth;
    }
    const KeyPart& last = key.back();
    // Table::append() does not look for duplicates, so this test has to come first.
    if (target->find(last.name) != nullptr) {
        return fail(last.offset, "duplicate key " + key_text(key, key.size()));
    }
    target->append(last.name, std::move(value));
    return {};
}

Value TreeBuilder::inline_table(Table table) {
    // To be called once the table is filled: the mark makes walk_header(), open_table() and
    // insert() refuse to reach into it.
    table.origin_ = Table::Origin::Inline;
    return Value(std::move(table));
}

Value TreeBuilder::array(std::vector<Value> items) {
    // Does not set `of_tables_`, which open_array_table() does for its own arrays.
    Array array;
    array.items_ = std::move(items);
    return Value(std::move(array));
}

}  // namespace toml::detail
