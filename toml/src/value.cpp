// Tables, arrays and the text form of date-times.

#include <utility>

#include "toml/toml.hpp"

namespace toml {

Array::Array() = default;
Array::Array(const Array&) = default;
// Being noexcept matters to containers: std::vector copies elements on growth when their move may
// throw and they can be copied.
Array::Array(Array&&) noexcept = default;
Array& Array::operator=(const Array&) = default;
Array& Array::operator=(Array&&) noexcept = default;
Array::~Array() = default;

std::size_t Array::size() const {
    return items_.size();
}
bool Array::empty() const {
    return items_.empty();
}
// No bounds check; `index` must be below size().
const Value& Array::operator[](std::size_t index) const {
    return items_[index];
}
// Plain pointers serve as iterators; for an empty array begin() equals end(), so a loop does
// nothing.
const Value* Array::begin() const {
    return items_.data();
}
const Value* Array::end() const {
    return items_.data() + items_.size();
}

Table::Table() = default;
Table::Table(const Table&) = default;
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(const Table&) = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

// Small tables are searched in order; from kIndexFrom entries on, the lookup goes through
// `index_`. Both limits must match those in append(), or entries would be missed.
const Value* Table::find(std::string_view key) const {
    if (entries_.size() < kIndexFrom) {
        for (const Entry& entry : entries_) {
            if (entry.key == key) {
                return &entry.value;
            }
        }
        return nullptr;
    }
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].value;
}

Value* Table::find(std::string_view key) {
    // as_const() selects the const overload; without it this function would call itself. Casting
    // const away is fine, as the table is not const here.
    return const_cast<Value*>(std::as_const(*this).find(key));
}

// Does not check for an existing key, so callers use find() first. The returned reference lasts
// until the next append, which may move the entries.
Value& Table::append(std::string key, Value value) {
    entries_.push_back({std::move(key), std::move(value)});
    // The index starts when the table reaches kIndexFrom entries.
    if (entries_.size() == kIndexFrom) {
        // The entry that reaches the limit brings all earlier ones into the index; later entries
        // are added singly. The index holds positions, not pointers, so it stays right when
        // `entries_` grows.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            index_.emplace(entries_[i].key, i);
        }
    } else if (entries_.size() > kIndexFrom) {
        index_.emplace(entries_.back().key, entries_.size() - 1);
    }
    return entries_.back().value;
}

const Value* Table::get(std::string_view key) const {
    return find(key);
}

bool Table::contains(std::string_view key) const {
    return find(key) != nullptr;
}

std::size_t Table::size() const {
    return entries_.size();
}
bool Table::empty() const {
    return entries_.empty();
}
const Table::Entry* Table::begin() const {
    return entries_.data();
}
const Table::Entry* Table::end() const {
    return entries_.data() + entries_.size();
}

namespace {

// Pads with a zero and keeps the last two digits: 7 gives `07`, 123 gives `23`.
std::string two_digits(unsigned value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::string to_string(const LocalDate& date) {
    std::string text;
    // The year is written as two halves to get four digits: 987 gives `09` and `87`.
    text += two_digits(date.year / 100u);
    text += two_digits(date.year % 100u);
    text += '-' + two_digits(date.month) + '-' + two_digits(date.day);
    return text;
}

std::string to_string(const LocalTime& time) {
    std::string text =
        two_digits(time.hour) + ':' + two_digits(time.minute) + ':' + two_digits(time.second);
    if (time.nanosecond != 0) {
        std::string digits = ".000000000";
        std::uint32_t rest = time.nanosecond % 1000000000u;
        // Fills the nine places from the right, leaving the dot at index 0. 120000000 becomes
        // `.120000000`, and dropping the trailing zeros leaves `.12`.
        for (std::size_t i = 9; i > 0; --i) {
            digits[i] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        while (digits.back() == '0') {
            digits.pop_back();
        }
        text += digits;
    }
    return text;
}

std::string to_string(const LocalDateTime& date_time) {
    return to_string(date_time.date) + 'T' + to_string(date_time.time);
}

std::string to_string(const OffsetDateTime& date_time) {
    std::string text = to_string(date_time.date) + 'T' + to_string(date_time.time);
    if (date_time.offset_minutes == 0) {
        return text + 'Z';
    }
    const int minutes = date_time.offset_minutes;
    // The sign is taken off before dividing so that both parts are positive: -90 gives 90, then
    // `-01:30`.
    const unsigned magnitude = static_cast<unsigned>(minutes < 0 ? -minutes : minutes);
    text += minutes < 0 ? '-' : '+';
    return text + two_digits(magnitude / 60) + ':' + two_digits(magnitude % 60);
}

}  // namespace toml
