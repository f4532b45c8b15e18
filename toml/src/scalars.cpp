// Bare values: booleans, integers in four bases, floats (with inf and nan),
// and the four date-time kinds.

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "chars.hpp"
#include "scanner.hpp"

namespace toml::detail {

namespace {

// Characters a number may be made of; the run of them is then checked
// against the grammar as a whole.
bool is_number_char(int c) {
    // Letters and `-` count too, so `12abc` is rejected as one token instead of being read as 12
    // with something left over.
    return is_bare_key_char(c) || c == '.' || c == '+';
}

// Digits of one base with single underscores between them; the run must
// start and end with a digit. Returns the digits without underscores.
std::optional<std::string> digit_run(std::string_view text, std::size_t& i,
                                     bool (*is_base_digit)(int)) {
    std::string digits;
    // Yields -1 past the end, so looking one byte ahead needs no bounds check. The cast keeps
    // bytes from 0x80 up from turning negative.
    const auto at = [&](std::size_t k) {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : -1;
    };
    // On failure `i` is left where it was.
    if (!is_base_digit(at(i))) {
        return std::nullopt;
    }
    for (;;) {
        digits += text[i++];
        if (is_base_digit(at(i))) {
            continue;
        }
        // An underscore is passed only when a digit follows. `1_000` gives "1000" with `i` at 5,
        // while `1__0` stops at the first underscore with "1"; callers must compare `i` with the
        // end to notice the rest.
        if (at(i) == '_' && is_base_digit(at(i + 1))) {
            ++i;
            continue;
        }
        return digits;
    }
}

bool is_binary_digit(int c) {
    return c == '0' || c == '1';
}
bool is_octal_digit(int c) {
    return c >= '0' && c <= '7';
}
bool is_decimal_digit(int c) {
    return is_digit(c);
}
bool is_hexadecimal_digit(int c) {
    return is_hex_digit(c);
}

bool is_leap_year(unsigned year) {
    // 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned days_in_month(unsigned year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `month` must be 1 to 12, as it indexes the array.
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

}  // namespace

// Picks the kind of value by looking ahead from `pos_`, which moves only once a form is
// recognised. Words are tried first, then dates and times, and a number is what remains.
Result<Value> Scanner::read_bare_value() {
    // Keeps `trueish` from being read as `true`; it ends below as "expected a value, found `t`".
    const auto followed_by_word = [&](std::size_t length) {
        return is_bare_key_char(peek(length));
    };
    if (starts_with("true") && !followed_by_word(4)) {
        pos_ += 4;
        return Value(true);
    }
    if (starts_with("false") && !followed_by_word(5)) {
        pos_ += 5;
        return Value(false);
    }
    const std::size_t sign = (peek() == '+' || peek() == '-') ? 1 : 0;
    const bool negative = peek() == '-';
    // A sign is counted only if its byte exists, so the start stays within the text and `substr`
    // does not throw.
    const std::string_view rest = text_.substr(pos_ + sign);
    if (rest.starts_with("inf") || rest.starts_with("nan")) {
        const bool inf = rest.starts_with("inf");
        // `pos_` still stands on the sign, so the word ends at `sign + 3`, which is 4 for `-inf`.
        if (followed_by_word(sign + 3)) {
            return fail(pos_, "invalid value");
        }
        pos_ += sign + 3;
        double value = inf ? std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::quiet_NaN();
        return Value(negative ? -value : value);
    }
    // This must come before numbers: `-` is a number character, so `read_number` would take
    // `1979-05-27` as one token and reject it.
    const bool date = is_digit(peek()) && is_digit(peek(1)) && is_digit(peek(2)) &&
                      is_digit(peek(3)) && peek(4) == '-';
    const bool time = is_digit(peek()) && is_digit(peek(1)) && peek(2) == ':';
    if (date || time) {
        return read_date_time();
    }
    // A sign without a digit goes on to `read_number`, so `+x` is reported as an invalid number.
    if (sign == 0 && !is_digit(peek())) {
        if (at_end() || at_newline()) {
            return fail(pos_, "expected a value");
        }
        return fail(pos_, "expected a value, found " + describe_byte(peek()));
    }
    return read_number();
}

Result<Value> Scanner::read_number() {
    const std::size_t start = pos_;
    std::size_t end = pos_;
    while (end < text_.size() && is_number_char(static_cast<unsigned char>(text_[end]))) {
        ++end;
    }
    const std::string_view token = text_.substr(start, end - start);
    // The position moves past the whole token before it is checked, so failures below use `start`.
    pos_ = end;
    const auto invalid = [&] { return fail(start, "invalid number `" + std::string(token) + "`"); };

    std::size_t i = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (!token.empty() && (token[0] == '-' || token[0] == '+')) {
        ++i;
    }
    const std::string_view body = token.substr(i);

    // 0x, 0o and 0b integers: no sign, at least one digit.
    if (body.size() >= 2 && body[0] == '0' &&
        (body[1] == 'x' || body[1] == 'o' || body[1] == 'b')) {
        if (i != 0) {
            return fail(start, "an integer with a base prefix cannot have a sign");
        }
        // Only lowercase prefixes arrive here. `0X10` goes down the decimal path, stops after `0`
        // and is invalid.
        const unsigned base = body[1] == 'x' ? 16 : body[1] == 'o' ? 8 : 2;
        bool (*is_base_digit)(int) = base == 16  ? is_hexadecimal_digit
                                     : base == 8 ? is_octal_digit
                                                 : is_binary_digit;
        std::size_t k = 2;
        const std::optional<std::string> digits = digit_run(body, k, is_base_digit);
        // `0x` has no digits at all, and `0b102` stops at index 4 of 5; both are invalid.
        if (!digits || k != body.size()) {
            return invalid();
        }
        std::uint64_t value = 0;
        for (const char d : *digits) {
            const std::uint64_t digit = static_cast<std::uint64_t>(hex_value(d));
            // Tested before multiplying, so `value` never passes INT64_MAX. `0x7FFFFFFFFFFFFFFF`
            // just fits; at the last digit of `0x8000000000000000` the value is already above
            // INT64_MAX / 16 and is refused.
            if (value > (static_cast<std::uint64_t>(INT64_MAX) - digit) / base) {
                return fail(start, "integer `" + std::string(token) + "` is out of range");
            }
            value = value * base + digit;
        }
        return Value(static_cast<std::int64_t>(value));
    }

    std::size_t k = 0;
    const std::optional<std::string> whole = digit_run(body, k, is_decimal_digit);
    if (!whole) {
        return invalid();
    }
    // The underscores are gone by now, so `0_1` is refused just like `01`. A single `0` passes,
    // also in front of a fraction.
    if (whole->size() > 1 && (*whole)[0] == '0') {
        return fail(start, "leading zeros are not allowed in `" + std::string(token) + "`");
    }
    // The number is rebuilt for `std::from_chars`, which takes neither a leading `+` nor
    // underscores: `+1_000.5` becomes "1000.5".
    std::string number = negative ? "-" + *whole : *whole;
    bool is_float = false;
    if (k < body.size() && body[k] == '.') {
        ++k;
        const std::optional<std::string> fraction = digit_run(body, k, is_decimal_digit);
        if (!fraction) {
            return invalid();
        }
        number += '.' + *fraction;
        is_float = true;
    }
    if (k < body.size() && (body[k] == 'e' || body[k] == 'E')) {
        ++k;
        number += 'e';
        if (k < body.size() && (body[k] == '+' || body[k] == '-')) {
            number += body[k++];
        }
        // Leading zeros are not checked here, so `1e05` is accepted.
        const std::optional<std::string> exponent = digit_run(body, k, is_decimal_digit);
        if (!exponent) {
            return invalid();
        }
        number += *exponent;
        is_float = true;
    }
    // Catches whatever the grammar did not use up, such as the second point in `1.2.3`.
    if (k != body.size()) {
        return invalid();
    }

    if (is_float) {
        double value = 0;
        const auto [ptr, error] =
            std::from_chars(number.data(), number.data() + number.size(), value);
        // A value too large for a double, such as `1e999`, is an error and does not become
        // infinity.
        if (error != std::errc() || ptr != number.data() + number.size()) {
            return fail(start, "float `" + std::string(token) + "` is out of range");
        }
        return Value(value);
    }
    std::int64_t value = 0;
    // The minus sign is parsed along with the digits, so -9223372036854775808 is accepted although
    // its positive counterpart would not fit.
    const auto [ptr, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || ptr != number.data() + number.size()) {
        return fail(start, "integer `" + std::string(token) + "` is out of range");
    }
    return Value(value);
}

Result<LocalDate> Scanner::read_date() {
    const std::size_t start = pos_;
    const auto number = [&](std::size_t digits) -> std::optional<unsigned> {
        unsigned value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            if (!is_digit(peek())) {
                return std::nullopt;
            }
            value = value * 10 + static_cast<unsigned>(peek() - '0');
            ++pos_;
        }
        return value;
    };
    const std::optional<unsigned> year = number(4);
    // Each step runs only if the one before it matched, so `day` is set only when the whole
    // pattern was there, and `year` and `month` can then be read.
    const bool dash1 = year && consume('-');
    const std::optional<unsigned> month = dash1 ? number(2) : std::nullopt;
    const bool dash2 = month && consume('-');
    const std::optional<unsigned> day = dash2 ? number(2) : std::nullopt;
    if (!day) {
        return fail(start, "invalid date, expected YYYY-MM-DD");
    }
    // The month has to be checked before `days_in_month` uses it as an index.
    if (*month < 1 || *month > 12) {
        return fail(start, "invalid month in date");
    }
    // 2023-02-29 fails here, as 2023 is no leap year and its February ends at 28.
    if (*day < 1 || *day > days_in_month(*year, *month)) {
        return fail(start, "invalid day in date");
    }
    return LocalDate{static_cast<std::uint16_t>(*year), static_cast<std::uint8_t>(*month),
                     static_cast<std::uint8_t>(*day)};
}

Result<LocalTime> Scanner::read_time() {
    const std::size_t start = pos_;
    const auto two_digits = [&]() -> std::optional<unsigned> {
        if (!is_digit(peek()) || !is_digit(peek(1))) {
            return std::nullopt;
        }
        const unsigned value = static_cast<unsigned>((peek() - '0') * 10 + (peek(1) - '0'));
        pos_ += 2;
        return value;
    };
    const std::optional<unsigned> hour = two_digits();
    const bool colon1 = hour && consume(':');
    const std::optional<unsigned> minute = colon1 ? two_digits() : std::nullopt;
    const bool colon2 = minute && consume(':');
    const std::optional<unsigned> second = colon2 ? two_digits() : std::nullopt;
    // Seconds are required, so `07:32` alone is invalid.
    if (!second) {
        return fail(start, "invalid time, expected HH:MM:SS");
    }
    // Second 60 is accepted in any minute.
    if (*hour > 23 || *minute > 59 || *second > 60) {
        return fail(start, "time out of range");
    }
    std::uint32_t nanosecond = 0;
    if (consume('.')) {
        if (!is_digit(peek())) {
            return fail(start, "expected digits after the decimal point of a time");
        }
        // The first digit counts 100000000 ns, so `.5` gives 500000000. The ninth counts 1, after
        // which the scale is 0 and further digits are consumed without effect.
        std::uint32_t scale = 100000000;
        while (is_digit(peek())) {
            nanosecond += static_cast<std::uint32_t>(peek() - '0') * scale;
            scale /= 10;
            ++pos_;
        }
    }
    return LocalTime{static_cast<std::uint8_t>(*hour), static_cast<std::uint8_t>(*minute),
                     static_cast<std::uint8_t>(*second), nanosecond};
}

Result<Value> Scanner::read_date_time() {
    // The third byte tells the two apart: a colon in `07:32:00`, a digit in a year.
    if (peek(2) == ':') {
        return Value(TOML_TRY(read_time()));
    }
    const LocalDate date = TOML_TRY(read_date());
    // The time follows a `T` or, when a digit comes next, a space.
    const bool has_time = peek() == 'T' || peek() == 't' || (peek() == ' ' && is_digit(peek(1)));
    // In `1979-05-27 # note` the space is not followed by a digit, so the date stands alone and
    // the space is left unread.
    if (!has_time) {
        return Value(date);
    }
    ++pos_;
    const LocalTime time = TOML_TRY(read_time());
    if (consume('Z') || consume('z')) {
        return Value(OffsetDateTime{date, time, 0});
    }
    if (peek() != '+' && peek() != '-') {
        return Value(LocalDateTime{date, time});
    }
    const std::size_t start = pos_;
    const int sign = peek() == '-' ? -1 : 1;
    ++pos_;
    const auto digit = [&](std::size_t ahead) { return is_digit(peek(ahead)); };
    // All five characters are checked before any is used, so the arithmetic below works on digits
    // only.
    if (!digit(0) || !digit(1) || peek(2) != ':' || !digit(3) || !digit(4)) {
        return fail(start, "invalid time offset, expected +HH:MM or -HH:MM");
    }
    const int hours = (peek() - '0') * 10 + (peek(1) - '0');
    const int minutes = (peek(3) - '0') * 10 + (peek(4) - '0');
    if (hours > 23 || minutes > 59) {
        return fail(start, "time offset out of range");
    }
    pos_ += 5;
    // `-08:30` gives -(8 * 60 + 30) = -510. The largest offset is 1439 minutes, well within 16
    // bits.
    return Value(
        OffsetDateTime{date, time, static_cast<std::int16_t>(sign * (hours * 60 + minutes))});
}

}  // namespace toml::detail
