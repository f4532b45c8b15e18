/*
 * Expands macro calls written as text and prints token streams in a fixed layout, so that tests
 * can compare generator output. A call is lexed, its group is parsed as one of two root types, and
 * the tree is rendered with a context built over fixed paths. The printer walks the resulting
 * tokens recursively, and its line, indent and spacing state carries over from one token to the
 * next. A separate fixture keeps one context alive for tests of single operations.
 */
#include "harness.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "syntax/testing.hpp"
#include "tokens/display.hpp"
#include "vsn/parse.hpp"

namespace vsn::testing {

using tokens::Delimiter;
using tokens::Spacing;
using tokens::TokenStream;
using tokens::TokenTree;

tokens::CallSiteInfo test_call_site(std::optional<std::string> source_text) {
    return tokens::CallSiteInfo{"src/main.rs", 3, 5, std::move(source_text)};
}

namespace {

syntax::Path single_path(std::string_view name) {
    return syntax::Path::from_idents({name}, false);
}

template <class Root>
TokenStream render(const TokenStream& input, const tokens::CallSiteInfo& site) {
    Result<Root> root = parse_whole<Root>(input);
    // A parse error becomes the whole output: no context is built and nothing is generated.
    if (!root) {
        return root.error().to_compile_error();
    }
    syntax::Path scene = single_path(kScene);
    syntax::Path ecs = single_path(kEcs);
    EntityRefs refs;
    HoistedExpressions hoisted;
    VsnCodegenCtx ctx(scene, ecs, location_tuple(site), refs, hoisted, site.source_text);
    return into_tokens(std::move(*root), ctx);
}

}  // namespace

// Throws std::runtime_error unless the text lexes to exactly an identifier, `!` and one group. An
// identifier other than `vsn_list` is expanded as a single scene.
Expansion expand(std::string_view call, std::optional<std::optional<std::string>> source_text) {
    TokenStream lexed = syntax::testing::lex(call);
    if (lexed.size() != 3 || !lexed[0].is_ident() || !lexed[1].is_punct('!') ||
        !lexed[2].is_group()) {
        throw std::runtime_error("not a macro call: " + std::string(call));
    }
    bool list = lexed[0].ident().text == "vsn_list";
    const TokenStream& input = lexed[2].group().stream;
    // The two optional layers differ: an absent outer one falls back to the call text, while a
    // present outer one holding nullopt means the call site has no source text.
    tokens::CallSiteInfo site =
        test_call_site(source_text ? *source_text : std::optional<std::string>(std::string(call)));
    ::testing::internal::CaptureStderr();
    Expansion out;
    out.tokens = list ? render<VsnListRoot>(input, site) : render<VsnRoot>(input, site);
    out.stderr_text = ::testing::internal::GetCapturedStderr();
    return out;
}

namespace {

class Printer {
  public:
    std::string finish() { return out_.str(); }

    void stream(const TokenStream& stream) {
        for (const TokenTree& tree : stream) {
            this->tree(tree);
        }
    }

  private:
    // Runs before each token or closing brace. At a line start it writes the indent and no space;
    // otherwise a space only if the previous token allowed one. It turns spacing back on, so a
    // caller that wants the next token attached clears `space_` afterwards.
    void separate() {
        if (line_start_) {
            out_ << std::string(static_cast<std::size_t>(indent_) * 4, ' ');
            line_start_ = false;
        } else if (space_) {
            out_ << ' ';
        }
        space_ = true;
    }

    void newline() {
        out_ << '\n';
        line_start_ = true;
    }

    void tree(const TokenTree& tree) {
        if (tree.is_ident()) {
            separate();
            out_ << tree.ident().written();
        } else if (tree.is_literal()) {
            separate();
            out_ << tree.literal().text;
        } else if (tree.is_punct()) {
            separate();
            out_ << tree.punct().ch;
            if (tree.punct().spacing == Spacing::Joint) {
                // The next token attaches to this one, so `a::b` prints as `a :: b`.
                space_ = false;
            } else if (tree.punct().ch == ';') {
                newline();
            }
        } else {
            const tokens::Group& g = tree.group();
            static constexpr const char* kOpen[] = {"(", "{", "[", "⟦"};
            static constexpr const char* kClose[] = {")", "}", "]", "⟧"};
            // The delimiter's numeric value picks the pair, so both tables must follow the enum's
            // order.
            auto d = static_cast<std::size_t>(g.delimiter);
            separate();
            out_ << kOpen[d];
            // Empty braces take the other branch and stay on one line as `{}`.
            if (g.delimiter == Delimiter::Brace && !g.stream.empty()) {
                ++indent_;
                newline();
                stream(g.stream);
                --indent_;
                // A body ending in `;` has already broken the line; a second break would leave a
                // blank one.
                if (!line_start_) {
                    newline();
                }
                separate();
            } else {
                space_ = false;
                stream(g.stream);
                space_ = false;
                // A `;` at the end of the group leaves the printer at a line start, so the closer
                // needs its indent first.
                if (line_start_) {
                    separate();
                }
            }
            out_ << kClose[d];
            space_ = true;
        }
    }

    std::ostringstream out_;
    int indent_ = 0;
    bool line_start_ = true;
    bool space_ = false;
};

}  // namespace

std::string pretty(const TokenStream& stream) {
    Printer printer;
    printer.stream(stream);
    std::string text = printer.finish();
    // A final `;` leaves a line break behind: `a;` prints as `a ;` plus a newline, which is
    // dropped here.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// `ctx` is declared last in the struct, so the paths, `refs` and `hoisted` it is given are already
// constructed.
TestContext::TestContext()
    : scene(single_path(kScene)),
      ecs(single_path(kEcs)),
      ctx(scene, ecs, location_tuple(test_call_site(std::nullopt)), refs, hoisted) {}

std::string TestContext::describe(const TokenStream& out) const {
    std::string text = tokens::to_spaced_string(out);
    if (!hoisted.lets.empty()) {
        text += " | lets:";
        for (std::size_t i = 0; i < hoisted.lets.size(); ++i) {
            text += " " + tokens::to_spaced_string(hoisted.lets[i]);
        }
    }
    if (!ctx.errors.empty()) {
        text += " | errors:";
        for (std::size_t i = 0; i < ctx.errors.size(); ++i) {
            text += (i ? "; " : " ") + syntax::testing::describe(ctx.errors[i]);
        }
    }
    return text;
}

}  // namespace vsn::testing
