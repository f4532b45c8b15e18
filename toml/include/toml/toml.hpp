#pragma once

// A TOML 1.0 document reader: parses UTF-8 text into a tree of tables, arrays
// and values and answers lookups by key. Parsing never throws, never aborts
// and never recurses without bound: every failure, including running out of
// memory and nesting deeper than `kMaxDepth`, is a `ParseError` value.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace toml {

// Where and why a document was rejected; line and column are 1-based, the
// column counted in characters (code points) from the start of the line.
struct ParseError {
    std::uint32_t line;
    std::uint32_t column;
    std::string reason;
};

// How many tables and arrays may enclose a value (the root not counted).
inline constexpr std::size_t kMaxDepth = 128;

struct LocalDate {
    std::uint16_t year;  // 0 to 9999
    std::uint8_t month;  // 1 to 12
    std::uint8_t day;    // 1 to the month's length
    friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

struct LocalTime {
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;       // 0 to 60 (a leap second)
    std::uint32_t nanosecond;  // digits past the ninth are truncated
    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

struct LocalDateTime {
    LocalDate date;
    LocalTime time;
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

struct OffsetDateTime {
    LocalDate date;
    LocalTime time;
    std::int16_t offset_minutes;  // east of UTC; `Z` is 0
    friend bool operator==(const OffsetDateTime&, const OffsetDateTime&) = default;
};

// RFC 3339 text: "1979-05-27", "07:32:00.5", "1979-05-27T07:32:00",
// "1979-05-27T07:32:00-08:00", "...Z" for a zero offset. The fraction has
// no trailing zeros and is left out when zero.
std::string to_string(const LocalDate& date);
std::string to_string(const LocalTime& time);
std::string to_string(const LocalDateTime& date_time);
std::string to_string(const OffsetDateTime& date_time);

class Value;

namespace detail {
class TreeBuilder;
}

// An array value: `[1, 2]` or the elements of an `[[array of tables]]`.
class Array {
  public:
    Array();
    Array(const Array&);
    Array(Array&&) noexcept;
    Array& operator=(const Array&);
    Array& operator=(Array&&) noexcept;
    ~Array();

    std::size_t size() const;
    bool empty() const;
    const Value& operator[](std::size_t index) const;
    const Value* begin() const;
    const Value* end() const;
    // True for an array made by `[[header]]` lines.
    bool is_array_of_tables() const { return of_tables_; }

  private:
    friend class detail::TreeBuilder;
    std::vector<Value> items_;
    bool of_tables_ = false;
};

// A table: the root, a `[table]`, a table made by dotted keys, or an inline
// table. Entries keep the order in which the document defines them.
class Table {
  public:
    struct Entry;

    Table();
    Table(const Table&);
    Table(Table&&) noexcept;
    Table& operator=(const Table&);
    Table& operator=(Table&&) noexcept;
    ~Table();

    // The value under `key`, or nullptr.
    const Value* get(std::string_view key) const;
    bool contains(std::string_view key) const;
    std::size_t size() const;
    bool empty() const;
    const Entry* begin() const;
    const Entry* end() const;
    // True for a `{ ... }` table.
    bool is_inline() const { return origin_ == Origin::Inline; }

  private:
    friend class detail::TreeBuilder;

    // How the table came to be; decides what may still add keys to it.
    enum class Origin : std::uint8_t {
        Root,
        Implicit,  // a prefix of a header: `a` in `[a.b]`; may be defined once later
        Header,    // defined by `[header]`
        Dotted,    // defined by a dotted key: `a` in `a.b = 1`
        Element,   // an element of an `[[array of tables]]`
        Inline,    // `{ ... }`, closed for good
    };

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };

    // The entry under `key`, or nullptr.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // Adds an entry for a key the table does not hold yet.
    Value& append(std::string key, Value value);

    // Small tables, the usual case, are searched in order; larger ones also
    // keep an index from key to entry.
    static constexpr std::size_t kIndexFrom = 8;

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
    Origin origin_ = Origin::Root;
};

class Value {
  public:
    enum class Kind : std::uint8_t {
        String,
        Integer,
        Float,
        Boolean,
        OffsetDateTime,
        LocalDateTime,
        LocalDate,
        LocalTime,
        Array,
        Table,
    };

    explicit Value(std::string string) : data_(std::move(string)) {}
    explicit Value(std::int64_t integer) : data_(integer) {}
    explicit Value(double number) : data_(number) {}
    explicit Value(bool boolean) : data_(boolean) {}
    explicit Value(toml::OffsetDateTime date_time) : data_(date_time) {}
    explicit Value(toml::LocalDateTime date_time) : data_(date_time) {}
    explicit Value(toml::LocalDate date) : data_(date) {}
    explicit Value(toml::LocalTime time) : data_(time) {}
    explicit Value(toml::Array array) : data_(std::move(array)) {}
    explicit Value(toml::Table table) : data_(std::move(table)) {}

    Kind kind() const { return static_cast<Kind>(data_.index()); }

    // True for every table, inline or not.
    bool is_table() const { return kind() == Kind::Table; }
    bool is_array() const { return kind() == Kind::Array; }

    // The value of that kind, or nullptr when the value is of another kind.
    const Table* as_table() const { return std::get_if<Table>(&data_); }
    const Array* as_array() const { return std::get_if<Array>(&data_); }
    const std::string* as_string() const { return std::get_if<std::string>(&data_); }
    const std::int64_t* as_integer() const { return std::get_if<std::int64_t>(&data_); }
    const double* as_float() const { return std::get_if<double>(&data_); }
    const bool* as_bool() const { return std::get_if<bool>(&data_); }
    const toml::OffsetDateTime* as_offset_date_time() const {
        return std::get_if<toml::OffsetDateTime>(&data_);
    }
    const toml::LocalDateTime* as_local_date_time() const {
        return std::get_if<toml::LocalDateTime>(&data_);
    }
    const toml::LocalDate* as_local_date() const { return std::get_if<toml::LocalDate>(&data_); }
    const toml::LocalTime* as_local_time() const { return std::get_if<toml::LocalTime>(&data_); }

  private:
    friend class detail::TreeBuilder;

    // Alternatives in the order of `Kind`.
    std::variant<std::string, std::int64_t, double, bool, toml::OffsetDateTime, toml::LocalDateTime,
                 toml::LocalDate, toml::LocalTime, toml::Array, toml::Table>
        data_;
};

struct Table::Entry {
    std::string key;
    Value value;
};

// A parsed document: the root table and the text it was read from.
class Document {
  public:
    Document(std::string text, Table root) : text_(std::move(text)), root_(std::move(root)) {}
    Document(Document&&) noexcept = default;
    Document& operator=(Document&&) noexcept = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const Table& root() const { return root_; }
    std::string_view text() const { return text_; }

  private:
    std::string text_;
    Table root_;
};

std::expected<Document, ParseError> parse(std::string_view text);

}  // namespace toml
