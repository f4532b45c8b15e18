#pragma once

// The lexical layer of the reader: whitespace, comments and line ends, keys,
// the four kinds of string, and the bare values (booleans, numbers,
// date-times). It reads one item at the current position and knows nothing
// of tables.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"
#include "toml/toml.hpp"

namespace toml::detail {

// One part of a (possibly dotted) key and where it starts.
struct KeyPart {
    std::string name;
    std::size_t offset;
};

using Key = std::vector<KeyPart>;

class Scanner {
  public:
    // `text` must be valid UTF-8.
    explicit Scanner(std::string_view text) : text_(text) {}

    std::size_t offset() const { return pos_; }
    bool at_end() const { return pos_ >= text_.size(); }
    // The byte `ahead` bytes on, or -1 past the end.
    int peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? static_cast<unsigned char>(text_[pos_ + ahead]) : -1;
    }
    bool starts_with(std::string_view prefix) const {
        return pos_ <= text_.size() && text_.substr(pos_).starts_with(prefix);
    }
    void advance(std::size_t count = 1) { pos_ += count; }
    // Advances past `c` if it is next.
    bool consume(char c);

    // Spaces and tabs.
    void skip_whitespace();
    // A newline: "\n" or "\r\n".
    bool at_newline() const;
    // Whitespace, then an optional comment, then a newline (consumed) or the
    // end of the text.
    Result<void> end_line();
    // Whitespace, comments and newlines, as between the values of an array.
    Result<void> skip_blank();

    // A simple or dotted key, with the whitespace around its dots; leading
    // whitespace is skipped, trailing whitespace is left.
    Result<Key> read_key();

    // A string of any of the four kinds; the scanner is at its first quote.
    Result<std::string> read_string();

    // A boolean, integer, float or date-time at the current position.
    Result<Value> read_bare_value();

  private:
    // At `#`: the comment up to (not including) its line end.
    Result<void> skip_comment();

    Result<std::string> read_basic_string();
    Result<std::string> read_multiline_basic_string();
    Result<std::string> read_literal_string();
    Result<std::string> read_multiline_literal_string();
    // Past the opening quotes of a multi-line string and a newline right after them.
    void skip_multiline_start();
    // At the closing quotes of a multi-line string: up to two more quotes
    // before the last three belong to the string; appends them and moves past.
    Result<void> read_multiline_end(char quote, std::string& out);
    // After a `\` of a basic string: appends what the escape stands for.
    Result<void> read_escape(std::string& out);

    Result<Value> read_number();
    Result<Value> read_date_time();
    Result<LocalDate> read_date();
    Result<LocalTime> read_time();

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace toml::detail
