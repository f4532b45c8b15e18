/*
 * Finds the path by which generated code can name a crate, using the Cargo manifest of the crate
 * being compiled. A lookup goes through `shared_impl`, which locates the manifest, compares its
 * modification time with the cached copy, and reads and parses it again when they differ. The
 * lookup then runs on the cached entry under a shared hold and can ask for paths, which are built
 * by parsing short texts. Environment faults end in `tokens::fatal` instead of a returned error.
 */
#include "velk_macro_utils/velk_manifest.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "io_error.hpp"
#include "tokens/fatal.hpp"
#include "tokens/lexer.hpp"
#include "velk_macro_utils/rw_lock.hpp"
#include "velk_macro_utils/text.hpp"

namespace velk_macro_utils {
namespace fs = std::filesystem;

namespace {

// The process-wide cache of parsed manifests, keyed by manifest path. Entries
// are inserted or replaced, never removed.
struct Manifests {
    // Guards `map`: a shared hold for finding and reading entries, an exclusive one for inserting
    // or replacing them.
    RwLock lock;
    std::map<fs::path, VelkManifest> map;
};

// A function-local static is built on first use, and the language makes that safe when several
// threads arrive at once.
Manifests& manifests() {
    static Manifests cache;
    return cache;
}

// Relaxed order is enough, as the counter publishes no other data.
std::atomic<std::uint64_t> g_manifest_reads{0};

// A path as Rust's `Path::display` writes it: malformed UTF-8 becomes U+FFFD.
std::string display(const fs::path& path) {
    return text::to_utf8_lossy(path.native());
}

}  // namespace

std::uint64_t manifest_reads() {
    return g_manifest_reads.load(std::memory_order_relaxed);
}

fs::path VelkManifest::get_manifest_path() {
    const char* dir = std::getenv("CARGO_MANIFEST_DIR");
    if (dir == nullptr) {
        tokens::fatal("CARGO_MANIFEST_DIR is not defined.");
    }
    fs::path path = fs::path(dir) / "Cargo.toml";
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined is reported
    // like a missing one.
    if (!fs::exists(path, error) || error) {
        tokens::fatal("Cargo manifest does not exist at path " + display(path));
    }
    return path;
}

std::expected<fs::file_time_type, std::error_code> VelkManifest::get_manifest_modified_time(
    const fs::path& path) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(path, error);
    if (error) {
        return std::unexpected(error);
    }
    return time;
}

namespace {

// The whole file as bytes; false on any I/O error (a directory, no permission).
bool read_file(const fs::path& path, std::string& out) {
    // Opening a directory read-only can succeed; the failure then comes from `read`.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info{};
    // The size is just a hint for the buffer. The loop reads until end of file, so a wrong or zero
    // size does no harm.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        out.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[16384];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            // Zero means end of file. A read interrupted by a signal (`EINTR`) falls through both
            // branches and is tried again.
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

// A crate name as a Rust identifier: `velk-ecs` is reached as `velk_ecs`.
std::string underscore(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c == '-') {
            c = '_';
        }
    }
    return out;
}

}  // namespace

toml::Document VelkManifest::read_manifest(const fs::path& path) {
    // Counted before anything can fail, so failed reads count too.
    g_manifest_reads.fetch_add(1, std::memory_order_relaxed);
    std::string content;
    if (!read_file(path, content) || !text::is_valid_utf8(content)) {
        tokens::fatal("Unable to read cargo manifest: " + display(path));
    }
    auto document = toml::parse(content);
    if (!document) {
        tokens::fatal("Failed to parse cargo manifest: " + display(path));
    }
    return std::move(*document);
}

// Takes the quick path under a shared hold and otherwise reads the file and stores it. Two threads
// that both miss will both read, and the later insert replaces the earlier.
void VelkManifest::shared_impl(LookupRef lookup) {
    // Path and time are determined on every call, hit or miss.
    const fs::path path = get_manifest_path();
    // Taken before the file is read. If the file changes in between, the entry carries the older
    // time and the next call reads it again; the other order could keep old content under a new
    // time.
    const std::expected<fs::file_time_type, std::error_code> time =
        get_manifest_modified_time(path);
    if (!time) {
        tokens::fatal("The Cargo.toml should have a modified time: " +
                      debug_io_error(time.error()));
    }
    Manifests& cache = manifests();
    {
        // The inner block ends this hold before the exclusive one is requested; keeping it would
        // make the thread wait for itself forever.
        SharedHold hold(cache.lock);
        const auto it = cache.map.find(path);
        // Any difference, earlier or later, makes the entry stale.
        if (it != cache.map.end() && it->second.modified_time == *time) {
            lookup(it->second);
            return;
        }
    }
    // Read and parse with no hold kept, so a slow read blocks nobody.
    VelkManifest fresh{read_manifest(path), *time};
    ExclusiveHold exclusive(cache.lock);
    // Covers both a missing entry and a stale one.
    const auto it = cache.map.insert_or_assign(path, std::move(fresh)).first;
    // Still held: the lookup sees the entry just inserted, not a newer one.
    const SharedHold hold = std::move(exclusive).downgrade();
    // The iterator stays valid after the downgrade: map nodes do not move on insertion, and
    // replacing this entry needs an exclusive hold.
    lookup(it->second);
}

// For "velk_ecs", a table listing `velk_ecs` gives `velk_ecs`; one listing just `velk` gives
// `::velk::ecs`. The crate's own entry wins when a table has both.
std::optional<syntax::Path> VelkManifest::maybe_get_path(std::string_view name) const {
    const std::string underscored = underscore(name);
    const auto probe = [&](const toml::Value* item) -> std::optional<syntax::Path> {
        // A missing section is normal and simply yields nothing.
        if (item == nullptr || !item->is_table()) {
            return std::nullopt;
        }
        const toml::Table& table = *item->as_table();
        // The key as given: `velk-ecs` answers "velk-ecs" but not "velk_ecs".
        if (table.contains(name)) {
            return parse_str(underscored, ParseKind::Path);
        }
        if (table.contains("velk")) {
            syntax::Path path = parse_str("::velk", ParseKind::Path);
            constexpr std::string_view prefix = "velk_";
            // A name without this prefix gets plain `::velk`.
            if (underscored.starts_with(prefix)) {
                syntax::Path rest = parse_str(std::string_view(underscored).substr(prefix.size()),
                                              ParseKind::PathSegment);
                // The separator goes in along with the segment, so that the two lists stay in
                // step.
                path.separators.emplace_back(tokens::Span::call_site(), tokens::Span::call_site());
                path.segments.push_back(std::move(rest.segments.front()));
            }
            return path;
        }
        return std::nullopt;
    };
    const toml::Table& root = manifest.root();
    // A hit here ends the search, even if it is just `velk` and the other table lists the crate
    // itself.
    if (std::optional<syntax::Path> path = probe(root.get("dependencies"))) {
        return path;
    }
    return probe(root.get("dev-dependencies"));
}

syntax::Path VelkManifest::get_path(std::string_view name) const {
    if (std::optional<syntax::Path> path = maybe_get_path(name)) {
        return std::move(*path);
    }
    return parse_str(underscore(name), ParseKind::Path);
}

std::optional<syntax::Path> VelkManifest::try_parse_str(std::string_view text, ParseKind kind) {
    std::expected<tokens::TokenStream, tokens::LexError> stream = tokens::lex(text, true);
    if (!stream) {
        return std::nullopt;
    }
    syntax::Cursor cursor = syntax::Cursor::over_input(*stream);
    syntax::Result<syntax::Path> path = syntax::Path::parse(cursor);
    // Leftover tokens count as failure, so `a b` is not read as `a`.
    if (!path || !cursor.at_end()) {
        return std::nullopt;
    }
    // Turns away `::a` and `a::b`, whose extra parts would be lost when a caller takes just the
    // first segment.
    if (kind == ParseKind::PathSegment &&
        (path->leading_colon.has_value() || path->segments.size() != 1)) {
        return std::nullopt;
    }
    return std::move(*path);
}

// For texts expected to parse; where failure is an ordinary outcome, `try_parse_str` reports it
// without ending the expansion.
syntax::Path VelkManifest::parse_str(std::string_view text, ParseKind kind) {
    std::optional<syntax::Path> path = try_parse_str(text, kind);
    if (!path) {
        tokens::fatal("called `Option::unwrap()` on a `None` value");
    }
    return std::move(*path);
}

}  // namespace velk_macro_utils
