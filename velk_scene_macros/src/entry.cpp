// The C ABI door of the proc-macro crate: decodes the request, runs the
// macro, encodes its output. Every C++ exception stops here and becomes a
// fatal status with its message, because unwinding into Rust is undefined
// behaviour; the Rust side turns that message into the macro's panic.

#include "entry.h"

#include <exception>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "scene_component/mod.hpp"
#include "tokens/fatal.hpp"
#include "tokens/span.hpp"
#include "tokens/token.hpp"
#include "tokens/wire.hpp"
#include "vsn/mod.hpp"

namespace {

// What a response's buffers point into; freed by velk_response_free.
struct ResponseOwner {
    tokens::wire::Buffers output;
    std::string message;
};

// Used when not even the failure message can be allocated.
constexpr std::string_view kOutOfMemory = "out of memory while expanding the macro";

std::string_view view(const char* data, size_t len) {
    return len == 0 ? std::string_view{} : std::string_view(data, len);
}

tokens::CallSiteInfo call_site_of(const VelkRequest& request) {
    tokens::CallSiteInfo info;
    info.file = std::string(view(request.file, request.file_len));
    info.line = request.line;
    info.column = request.column;
    if (request.source_text != nullptr) {
        info.source_text = std::string(view(request.source_text, request.source_text_len));
    }
    return info;
}

tokens::TokenStream run_macro(uint32_t kind, const tokens::TokenStream& input,
                              const tokens::CallSiteInfo& call_site) {
    switch (kind) {
        case VELK_MACRO_VSN:
            return vsn::vsn(input, call_site);
        case VELK_MACRO_VSN_LIST:
            return vsn::vsn_list(input, call_site);
        case VELK_MACRO_DERIVE_SCENE_COMPONENT:
            return derive_scene_component(input);
        default:
            tokens::fatal("velk_expand: unknown macro kind " + std::to_string(kind));
    }
}

VelkResponse ok_response(std::unique_ptr<ResponseOwner> owner) {
    VelkResponse response{};
    response.status = VELK_STATUS_OK;
    response.records = owner->output.records.data();
    response.record_count = owner->output.records.size();
    response.text = owner->output.text.data();
    response.text_len = owner->output.text.size();
    response.owner = owner.release();
    return response;
}

VelkResponse fatal_response(const char* message) noexcept {
    VelkResponse response{};
    response.status = VELK_STATUS_FATAL;
    try {
        auto owner = std::make_unique<ResponseOwner>();
        owner->message = message;
        response.message = owner->message.data();
        response.message_len = owner->message.size();
        response.owner = owner.release();
    } catch (...) {
        response.message = kOutOfMemory.data();
        response.message_len = kOutOfMemory.size();
        response.owner = nullptr;
    }
    return response;
}

}  // namespace

extern "C" VelkResponse velk_expand(uint32_t kind, const VelkRequest* request) noexcept {
    try {
        if (request == nullptr) {
            tokens::fatal("velk_expand: no request");
        }
        if (request->record_count != 0 && request->records == nullptr) {
            tokens::fatal("velk_expand: request records missing");
        }
        if (request->span_count == 0) {
            tokens::fatal("velk_expand: the request's span table lacks the call site");
        }
        std::span<const tokens::wire::Record> records;
        if (request->record_count != 0) {
            records = {static_cast<const tokens::wire::Record*>(request->records),
                       request->record_count};
        }
        // Every span handle, in and out, must name an entry of the Rust
        // side's table.
        tokens::TokenStream input = tokens::wire::decode(
            records, view(request->text, request->text_len), request->span_count);
        tokens::CallSiteInfo call_site = call_site_of(*request);

        auto owner = std::make_unique<ResponseOwner>();
        tokens::TokenStream output = run_macro(kind, input, call_site);
        tokens::wire::encode_into(std::move(output), owner->output, request->span_count);
        return ok_response(std::move(owner));
    } catch (const std::exception& error) {
        // tokens::FatalError among them: its text is the user's message.
        return fatal_response(error.what());
    } catch (...) {
        return fatal_response("the macro failed with an unknown C++ exception");
    }
}

extern "C" void velk_response_free(void* owner) noexcept {
    delete static_cast<ResponseOwner*>(owner);
}
