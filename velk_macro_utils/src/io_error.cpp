/*
 * Turns an OS error code into one line of text for messages. The number is used twice, in a switch
 * that gives the kind name and in a C library call that gives the message, and both results are
 * joined with the number itself. Nothing is kept between calls.
 */
#include "io_error.hpp"

#include <cerrno>
#include <cstring>

namespace velk_macro_utils {
namespace {

// The name Rust's `io::ErrorKind` gives an OS error code.
const char* error_kind_name(int code) {
    switch (code) {
        case EPERM:
        case EACCES:
            return "PermissionDenied";
        case ENOENT:
            return "NotFound";
        case EINTR:
            return "Interrupted";
        case E2BIG:
            return "ArgumentListTooLong";
        // On Linux EWOULDBLOCK has the same value, so this label answers for both; a second label
        // for it would not compile.
        case EAGAIN:
            return "WouldBlock";
        case ENOMEM:
            return "OutOfMemory";
        case EBUSY:
            return "ResourceBusy";
        case EEXIST:
            return "AlreadyExists";
        case EXDEV:
            return "CrossesDevices";
        case ENOTDIR:
            return "NotADirectory";
        case EISDIR:
            return "IsADirectory";
        case EINVAL:
            return "InvalidInput";
        case ETXTBSY:
            return "ExecutableFileBusy";
        case EFBIG:
            return "FileTooLarge";
        case ENOSPC:
            return "StorageFull";
        case ESPIPE:
            return "NotSeekable";
        case EROFS:
            return "ReadOnlyFilesystem";
        case EMLINK:
            return "TooManyLinks";
        case EPIPE:
            return "BrokenPipe";
        case EDEADLK:
            return "Deadlock";
        case ENAMETOOLONG:
            return "InvalidFilename";
        case ENOSYS:
        case EOPNOTSUPP:
            return "Unsupported";
        case ENOTEMPTY:
            return "DirectoryNotEmpty";
        case ELOOP:
            return "FilesystemLoop";
        case EADDRINUSE:
            return "AddrInUse";
        case EADDRNOTAVAIL:
            return "AddrNotAvailable";
        case ENETDOWN:
            return "NetworkDown";
        case ENETUNREACH:
            return "NetworkUnreachable";
        case ECONNABORTED:
            return "ConnectionAborted";
        case ECONNRESET:
            return "ConnectionReset";
        case ENOTCONN:
            return "NotConnected";
        case ETIMEDOUT:
            return "TimedOut";
        case ECONNREFUSED:
            return "ConnectionRefused";
        case EHOSTUNREACH:
            return "HostUnreachable";
        case ESTALE:
            return "StaleNetworkFileHandle";
        case EDQUOT:
            return "QuotaExceeded";
        case EINPROGRESS:
            return "InProgress";
        // A code without a label, zero included, still gets a name, so the caller has no missing
        // case to handle.
        default:
            return "Uncategorized";
    }
}

}  // namespace

std::string debug_io_error(const std::error_code& error) {
    // Only the number is used, not the error's category, so the result has meaning only for errors
    // whose value is an errno code.
    const int code = error.value();
    char buffer[256];
    // The GNU strerror_r: thread-safe, returns the message (maybe not in buffer).
    const char* message = strerror_r(code, buffer, sizeof buffer);
    std::string quoted;
    // Quotes and backslashes get a backslash in front so that the quoted message has a clear end:
    // `a"b` becomes `a\"b`. Other characters, control characters included, are copied unchanged.
    for (const char* c = message; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\') {
            quoted += '\\';
        }
        quoted += *c;
    }
    return "Os { code: " + std::to_string(code) + ", kind: " + error_kind_name(code) +
           ", message: \"" + quoted + "\" }";
}

}  // namespace velk_macro_utils
