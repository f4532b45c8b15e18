/*
 * Brings the expected JSON and the parsed TOML document into one Json tree form and reports the
 * first place where they differ. The expected side goes through JsonReader, a recursive reader
 * whose methods share one cursor into the text. The actual side is built by to_tagged_json and
 * tagged_value, which call each other down the document and wrap each scalar as a pair of strings.
 * compare_tagged then walks both trees together, led by the expected one, and passes tagged
 * scalars to compare_scalars. An empty string means a match all the way up.
 */
#include "tagged_json.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace toml::testing {

namespace {

// Holds only a view, so the text must outlive the reader. One reader serves one document: the
// cursor only moves forward, and after a failure it stays wherever reading stopped. Numbers,
// booleans and null are refused, since the tagged form writes every scalar as a string.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    std::optional<Json> document() {
        std::optional<Json> value = read_value();
        skip_space();
        // Whitespace may follow the value but nothing else may, so `{} x` is refused although its
        // first part is complete.
        if (!value || pos_ != text_.size()) {
            return std::nullopt;
        }
        return value;
    }

  private:
    void skip_space() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                       text_[pos_] == '\r' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }

    // Skips whitespace even when the character does not match, which does no harm between tokens.
    // It must not be used inside a string, where spaces count.
    bool consume(char c) {
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::optional<Json> read_value() {
        skip_space();
        if (pos_ >= text_.size()) {
            return std::nullopt;
        }
        if (text_[pos_] == '"') {
            std::optional<std::string> string = read_string();
            if (!string) {
                return std::nullopt;
            }
            return Json{std::move(*string)};
        }
        if (consume('[')) {
            Json json{JsonArray{}};
            // Refers to the array inside `json`, so items go straight into the result. It stays
            // valid as long as `json` is neither moved nor given another alternative.
            JsonArray& array = std::get<JsonArray>(json.data);
            // An empty array has to be handled first, because the loop below demands at least one
            // item.
            if (consume(']')) {
                return json;
            }
            // Each comma commits to another item. For `["a",]` the loop goes round again,
            // read_value meets `]` and the whole array is refused.
            do {
                std::optional<Json> item = read_value();
                if (!item) {
                    return std::nullopt;
                }
                array.push_back(std::move(*item));
            } while (consume(','));
            return consume(']') ? std::optional<Json>(std::move(json)) : std::nullopt;
        }
        if (consume('{')) {
            Json json{JsonObject{}};
            JsonObject& object = std::get<JsonObject>(json.data);
            if (consume('}')) {
                return json;
            }
            do {
                // read_string expects the quote right at the cursor and skips no whitespace
                // itself, so that has to happen here.
                skip_space();
                std::optional<std::string> key = read_string();
                if (!key || !consume(':')) {
                    return std::nullopt;
                }
                std::optional<Json> item = read_value();
                if (!item) {
                    return std::nullopt;
                }
                // When a key occurs twice, the later value replaces the earlier one.
                object.insert_or_assign(std::move(*key), std::move(*item));
            } while (consume(','));
            return consume('}') ? std::optional<Json>(std::move(json)) : std::nullopt;
        }
        return std::nullopt;
    }

    // Reads exactly four hex digits and moves the cursor only on success: `00E9` gives 0xE9.
    std::optional<unsigned> hex4() {
        if (pos_ + 4 > text_.size()) {
            return std::nullopt;
        }
        unsigned value = 0;
        const auto [end, error] =
            std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, value, 16);
        // from_chars stops without an error at the first character that is not a hex digit.
        // Comparing `end` is what refuses `12G4`, where only two digits were read.
        if (error != std::errc() || end != text_.data() + pos_ + 4) {
            return std::nullopt;
        }
        pos_ += 4;
        return value;
    }

    // Kept apart from the reader's own encoder on purpose: the expected
    // strings must not share a fault with the strings under test.
    static void append_utf8(std::string& out, char32_t c) {
        // Each branch puts the high bits in the lead byte and six bits in each byte after it.
        // U+00E9 takes the second branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // U+1F600 comes out here as F0 9F 98 80.
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // Starts on the opening quote and leaves the cursor just past the closing one. Bytes other
    // than a backslash or a quote are copied unchanged, so UTF-8 in the file needs no decoding.
    std::optional<std::string> read_string() {
        if (pos_ >= text_.size() || text_[pos_] != '"') {
            return std::nullopt;
        }
        ++pos_;
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            const char c = text_[pos_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            // The text ended right after a backslash, so there is no escape character to read.
            if (pos_ >= text_.size()) {
                return std::nullopt;
            }
            const char escape = text_[pos_++];
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    out += escape;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::optional<unsigned> unit = hex4();
                    if (!unit) {
                        return std::nullopt;
                    }
                    char32_t code = *unit;
                    if (code >= 0xD800 && code < 0xDC00) {
                        // The cursor is never past the end, so substr cannot throw. Near the end
                        // it returns fewer than two characters, which simply do not match.
                        if (text_.substr(pos_, 2) != "\\u") {
                            return std::nullopt;
                        }
                        pos_ += 2;
                        std::optional<unsigned> low = hex4();
                        if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                            return std::nullopt;
                        }
                        // Each half carries ten bits. For D83D and DE00: 0x3D shifted by ten is
                        // 0xF400, plus 0x200 and 0x10000 gives 0x1F600.
                        code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                    }
                    append_utf8(out, code);
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        // The loop also ends when the text runs out, and a string without its closing quote is
        // refused.
        if (pos_ >= text_.size()) {
            return std::nullopt;
        }
        ++pos_;
        return out;
    }

    std::string_view text_;
    // Index of the next unread byte, never greater than text_.size(). Reaching the size means that
    // everything was read.
    std::size_t pos_ = 0;
};

// as_scalar recognises exactly this shape, so the two have to change together.
Json tagged(std::string type, std::string value) {
    JsonObject object;
    object.emplace("type", Json{std::move(type)});
    object.emplace("value", Json{std::move(value)});
    return Json{std::move(object)};
}

// Arrays and tables stay untagged and only their leaves are wrapped. The type names must match the
// suite's spelling, since compare_scalars compares them as text.
Json tagged_value(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::String:
            return tagged("string", *value.as_string());
        case Value::Kind::Integer:
            return tagged("integer", std::to_string(*value.as_integer()));
        case Value::Kind::Float: {
            const double number = *value.as_float();
            // The sign of a NaN is dropped here, as the comparison accepts any NaN for any other.
            if (std::isnan(number)) {
                return tagged("float", "nan");
            }
            if (std::isinf(number)) {
                return tagged("float", number < 0 ? "-inf" : "inf");
            }
            char buffer[64];
            // Writes the shortest text that reads back as the same double, so no precision is lost
            // on the way to float_value. Such text needs at most 24 characters, which is why the
            // error result is not examined.
            const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
            return tagged("float", std::string(buffer, end));
        }
        case Value::Kind::Boolean:
            return tagged("bool", *value.as_bool() ? "true" : "false");
        case Value::Kind::OffsetDateTime:
            return tagged("datetime", to_string(*value.as_offset_date_time()));
        case Value::Kind::LocalDateTime:
            return tagged("datetime-local", to_string(*value.as_local_date_time()));
        case Value::Kind::LocalDate:
            return tagged("date-local", to_string(*value.as_local_date()));
        case Value::Kind::LocalTime:
            return tagged("time-local", to_string(*value.as_local_time()));
        case Value::Kind::Array: {
            JsonArray array;
            for (const Value& item : *value.as_array()) {
                array.push_back(tagged_value(item));
            }
            return Json{std::move(array)};
        }
        case Value::Kind::Table:
            return testing::to_tagged_json(*value.as_table());
    }
    // Each kind above returns. A default Json holds an empty string, the variant's first
    // alternative.
    return Json{};
}

// A tagged scalar: exactly "type" and "value", both strings.
const JsonObject* as_scalar(const Json& json) {
    const JsonObject* object = std::get_if<JsonObject>(&json.data);
    if (object == nullptr || object->size() != 2 || !object->contains("type") ||
        !object->contains("value")) {
        return nullptr;
    }
    // This keeps a real table with the keys `type` and `value` from passing as a scalar. Its
    // entries were tagged themselves, so they are objects here and not strings.
    if (!std::holds_alternative<std::string>(object->at("type").data) ||
        !std::holds_alternative<std::string>(object->at("value").data)) {
        return nullptr;
    }
    return object;
}

// Meant for objects that as_scalar accepted; on others, at() or get() would throw. The reference
// lives only as long as the object.
const std::string& field(const JsonObject& object, const char* name) {
    return std::get<std::string>(object.at(name).data);
}

// The suite writes `1987-07-05 17:45:00.600z`-like text in several
// spellings; this is the one spelling of each instant.
std::string normalise_date_time(std::string text) {
    // A date such as 1987-07-05 takes ten characters, so index 10 is the separator before the
    // time. A local time has a digit there, if anything, and is left alone.
    if (text.size() > 10 && (text[10] == ' ' || text[10] == 't')) {
        text[10] = 'T';
    }
    if (!text.empty() && text.back() == 'z') {
        text.back() = 'Z';
    }
    // Both spellings of a zero offset are six characters long and become Z. Other offsets stay as
    // written, so equal moments with different offsets still compare as different.
    for (const char* zero : {"+00:00", "-00:00"}) {
        if (text.size() > 6 && text.ends_with(zero)) {
            text.replace(text.size() - 6, 6, "Z");
        }
    }
    // Trailing zeros of the fraction carry no value. In `17:45:00.600Z` the dot is at 8, `end`
    // stops at 12 and `last` goes back to 10, so two characters are erased and `17:45:00.6Z`
    // remains.
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos) {
        std::size_t end = dot + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            ++end;
        }
        std::size_t last = end;
        while (last > dot + 1 && text[last - 1] == '0') {
            --last;
        }
        // The fraction was all zeros, so the dot goes too: `.000` disappears completely.
        if (last == dot + 1) {
            last = dot;
        }
        text.erase(last, end - last);
    }
    return text;
}

// Every spelling of NaN gives the same value. from_chars takes no leading plus, so `+nan` and
// `+inf` have to be matched by hand.
std::optional<double> float_value(const std::string& text) {
    if (text == "nan" || text == "+nan" || text == "-nan") {
        return std::nan("");
    }
    if (text == "inf" || text == "+inf") {
        return INFINITY;
    }
    if (text == "-inf") {
        return -INFINITY;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so `1.5x` gives nothing instead of 1.5.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Both objects must have passed as_scalar, because field() relies on that.
std::string compare_scalars(const JsonObject& actual, const JsonObject& expected,
                            const std::string& path) {
    const std::string& type = field(expected, "type");
    const std::string& want = field(expected, "value");
    const std::string& got = field(actual, "value");
    const std::string mismatch = path + ": expected " + type + " `" + want + "`, got " +
                                 field(actual, "type") + " `" + got + "`";
    // Types are compared before values, so an integer 1 never matches a float 1.
    if (field(actual, "type") != type) {
        return mismatch;
    }
    if (type == "float") {
        const std::optional<double> a = float_value(got);
        const std::optional<double> b = float_value(want);
        if (!a || !b) {
            return mismatch;
        }
        // NaN is unequal even to itself and needs its own test. With ==, `1e2` matches `100.0`,
        // and 0.0 matches -0.0, so the sign of a zero is not checked.
        const bool same = (std::isnan(*a) && std::isnan(*b)) || *a == *b;
        return same ? "" : mismatch;
    }
    if (type == "datetime" || type == "datetime-local" || type == "date-local" ||
        type == "time-local") {
        return normalise_date_time(got) == normalise_date_time(want) ? "" : mismatch;
    }
    // Strings, integers and booleans must match character for character.
    return got == want ? "" : mismatch;
}

}  // namespace

// The Json owns copies of its strings, so the text may go away once this returns.
std::optional<Json> read_json(std::string_view text) {
    return JsonReader(text).document();
}

// The object is a sorted map, so the document's key order is lost here and plays no part in the
// comparison.
Json to_tagged_json(const Table& table) {
    JsonObject object;
    for (const Table::Entry& entry : table) {
        object.insert_or_assign(entry.key, tagged_value(entry.value));
    }
    return Json{std::move(object)};
}

std::string compare_tagged(const Json& actual, const Json& expected, const std::string& path) {
    // Used for messages only. Child paths are built from `path`, so a nested difference reads
    // `a.b[0]` without a `(root)` in front.
    const std::string where = path.empty() ? "(root)" : path;
    // Has to come before the object branch: a tagged scalar is an object too and would otherwise
    // be compared key by key as a table.
    if (const JsonObject* want = as_scalar(expected)) {
        const JsonObject* got = as_scalar(actual);
        if (got == nullptr) {
            return where + ": expected a " + field(*want, "type") + ", got a container";
        }
        return compare_scalars(*got, *want, where);
    }
    if (const JsonArray* want = std::get_if<JsonArray>(&expected.data)) {
        const JsonArray* got = std::get_if<JsonArray>(&actual.data);
        if (got == nullptr) {
            return where + ": expected an array";
        }
        // Equal sizes are settled first, so the loop can index both arrays with one counter.
        if (got->size() != want->size()) {
            return where + ": expected " + std::to_string(want->size()) + " items, got " +
                   std::to_string(got->size());
        }
        for (std::size_t i = 0; i < want->size(); ++i) {
            std::string difference =
                compare_tagged((*got)[i], (*want)[i], path + "[" + std::to_string(i) + "]");
            if (!difference.empty()) {
                return difference;
            }
        }
        return "";
    }
    if (const JsonObject* want = std::get_if<JsonObject>(&expected.data)) {
        const JsonObject* got = std::get_if<JsonObject>(&actual.data);
        // An actual scalar is stored as an object as well. Without the second test it would be
        // reported as a table with missing keys.
        if (got == nullptr || as_scalar(actual) != nullptr) {
            return where + ": expected a table";
        }
        for (const auto& [key, value] : *want) {
            const auto found = got->find(key);
            if (found == got->end()) {
                return where + ": missing key `" + key + "`";
            }
            std::string difference =
                compare_tagged(found->second, value, path.empty() ? key : path + "." + key);
            if (!difference.empty()) {
                return difference;
            }
        }
        // The loop above finds only missing or different keys. This second pass catches keys that
        // the document has and the expected JSON lacks.
        for (const auto& [key, value] : *got) {
            if (!want->contains(key)) {
                return where + ": unexpected key `" + key + "`";
            }
        }
        return "";
    }
    // Reached when the expected JSON has a string outside a type and value pair, as in {"a": "b"}.
    // It counts as a difference, so a malformed expectation cannot pass as a match.
    return where + ": the expected JSON holds a bare string";
}

}  // namespace toml::testing
