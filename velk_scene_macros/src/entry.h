/* The one door between the Rust proc-macro crate and the C++ core.
 *
 * The Rust side encodes the macro input as wire records (see
 * tokens/include/tokens/wire.hpp) and a text buffer, plus what it read from
 * `Span::call_site()`. velk_expand runs the macro under a catcher of every C++
 * exception; nothing unwinds across this boundary. The response owns its
 * buffers until velk_response_free. */
#ifndef VELK_ENTRY_H
#define VELK_ENTRY_H

#include <stddef.h>
#include <stdint.h>

/* Neither function throws: the C++ side promises it to its own callers too. */
#ifdef __cplusplus
#define VELK_NOEXCEPT noexcept
extern "C" {
#else
#define VELK_NOEXCEPT
#endif

enum VelkMacroKind {
    VELK_MACRO_VSN = 0,
    VELK_MACRO_VSN_LIST = 1,
    VELK_MACRO_DERIVE_SCENE_COMPONENT = 2,
};

enum VelkStatus {
    VELK_STATUS_OK = 0,    /* records/text hold the output stream */
    VELK_STATUS_FATAL = 1, /* message holds the failure message */
};

typedef struct VelkRequest {
    const void* records; /* array of 16-byte wire records */
    size_t record_count;
    const char* text;
    size_t text_len;
    uint32_t span_count; /* entries in the Rust side's span table, call site included */
    const char* file;    /* the call site's source file name, UTF-8 */
    size_t file_len;
    uint32_t line;
    uint32_t column;
    const char* source_text; /* the call site's source text; NULL when unknown */
    size_t source_text_len;
} VelkRequest;

typedef struct VelkResponse {
    uint32_t status;
    const void* records;
    size_t record_count;
    const char* text;
    size_t text_len;
    const char* message;
    size_t message_len;
    void* owner; /* pass to velk_response_free */
} VelkResponse;

VelkResponse velk_expand(uint32_t kind, const VelkRequest* request) VELK_NOEXCEPT;
void velk_response_free(void* owner) VELK_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
