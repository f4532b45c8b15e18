#include "harness.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "syntax/testing.hpp"
#include "tokens/display.hpp"

namespace velk_ecs_macro_logic::testing {

using tokens::Delimiter;
using tokens::Spacing;
using tokens::TokenTree;

const TokenStream& ecs() {
    static const TokenStream path = syntax::testing::lex("velk_ecs");
    return path;
}

syntax::DeriveInput parse_item(std::string_view item) {
    TokenStream stream = syntax::testing::lex(item);
    syntax::Cursor cursor = syntax::Cursor::over_input(stream);
    Result<syntax::DeriveInput> parsed = syntax::DeriveInput::parse(cursor);
    if (!parsed) {
        throw std::runtime_error("item does not parse: " + std::string(item) + ": " +
                                 syntax::testing::describe(parsed.error()));
    }
    return std::move(*parsed);
}

DeriveComponent parse_attrs(const syntax::DeriveInput& item) {
    Result<DeriveComponent> attrs = DeriveComponent::parse(item);
    if (!attrs) {
        throw std::runtime_error("attributes do not parse: " +
                                 syntax::testing::describe(attrs.error()));
    }
    return std::move(*attrs);
}

Derived derive(std::string_view item, std::vector<std::string_view> extra,
               StorageTy default_storage) {
    Derived out{parse_item(item), TokenStream()};
    DeriveComponent attrs = parse_attrs(out.item);
    for (std::string_view statement : extra) {
        attrs.extra_required_registrations.push_back(syntax::testing::lex(statement));
    }
    out.output = std::move(attrs).impl_component(out.item, ecs(), default_storage);
    return out;
}

TokenStream expand(std::string_view item) {
    Derived derived = derive(item);
    if (!derived.output) {
        throw std::runtime_error("derive fails: " + std::string(item) + ": " +
                                 describe_all(derived.output.error()));
    }
    return std::move(*derived.output);
}

std::string describe_all(const Error& error) {
    std::string out;
    for (const syntax::ErrorMessage& m : error.messages()) {
        if (!out.empty()) {
            out += "; ";
        }
        out += m.message + " @ " + m.start.debug_string();
    }
    return out;
}

const TokenStream& impl_body(const TokenStream& output, std::string_view trait) {
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (!output[i].is_ident("impl")) {
            continue;
        }
        std::size_t j = i + 1;
        bool matches = false;
        while (j < output.size() && !output[j].is_group(Delimiter::Brace)) {
            if (output[j].is_ident("for") && output[j - 1].is_ident(trait)) {
                matches = true;
            }
            ++j;
        }
        if (matches && j < output.size()) {
            return output[j].group().stream;
        }
    }
    throw std::runtime_error("no impl of " + std::string(trait) + " in " +
                             tokens::to_string(output));
}

std::string fn_text(const TokenStream& body, std::string_view name) {
    for (std::size_t i = 0; i + 1 < body.size(); ++i) {
        if (body[i].is_ident("fn") && body[i + 1].is_ident(name)) {
            TokenStream item;
            for (std::size_t j = i; j < body.size(); ++j) {
                item.push(body[j]);
                if (body[j].is_group(Delimiter::Brace)) {
                    break;
                }
            }
            return tokens::to_string(item);
        }
    }
    return "";
}

std::string assoc_text(const TokenStream& body, std::string_view name) {
    for (std::size_t i = 0; i + 1 < body.size(); ++i) {
        if ((body[i].is_ident("const") || body[i].is_ident("type")) && body[i + 1].is_ident(name)) {
            TokenStream item;
            for (std::size_t j = i; j < body.size(); ++j) {
                item.push(body[j]);
                if (body[j].is_punct(';')) {
                    break;
                }
            }
            return tokens::to_string(item);
        }
    }
    return "";
}

std::vector<std::string> spans_of(const TokenStream& stream, std::string_view text) {
    std::vector<std::string> out;
    // Depth first, in source order, without recursion.
    std::vector<std::pair<const TokenStream*, std::size_t>> work{{&stream, 0}};
    while (!work.empty()) {
        auto& [level, next] = work.back();
        if (next == level->size()) {
            work.pop_back();
            continue;
        }
        const TokenTree& tree = (*level)[next++];
        if (tree.is_group()) {
            work.emplace_back(&tree.group().stream, 0);
        } else if ((tree.is_ident() && tree.ident().written() == text) ||
                   (tree.is_literal() && tree.literal().text == text)) {
            out.push_back(tree.span().debug_string());
        }
    }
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
    void separate(const TokenTree& next) {
        // An item or statement that a brace group ends starts a new line;
        // what continues the expression stays on it.
        if (after_brace_ && !line_start_ &&
            !(next.is_punct(',') || next.is_punct(';') || next.is_punct('.'))) {
            newline();
        }
        after_brace_ = false;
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
        separate(tree);
        if (tree.is_ident()) {
            out_ << tree.ident().written();
        } else if (tree.is_literal()) {
            out_ << tree.literal().text;
        } else if (tree.is_punct()) {
            out_ << tree.punct().ch;
            if (tree.punct().spacing == Spacing::Joint) {
                space_ = false;
            } else if (tree.punct().ch == ';') {
                newline();
            }
        } else {
            const tokens::Group& g = tree.group();
            static constexpr const char* kOpen[] = {"(", "{", "[", "⟦"};
            static constexpr const char* kClose[] = {")", "}", "]", "⟧"};
            auto d = static_cast<std::size_t>(g.delimiter);
            out_ << kOpen[d];
            if (g.delimiter == Delimiter::Brace && !g.stream.empty()) {
                ++indent_;
                newline();
                stream(g.stream);
                --indent_;
                if (!line_start_) {
                    newline();
                }
                out_ << std::string(static_cast<std::size_t>(indent_) * 4, ' ');
                line_start_ = false;
                after_brace_ = true;
            } else {
                space_ = false;
                stream(g.stream);
                after_brace_ = false;
                if (line_start_) {
                    out_ << std::string(static_cast<std::size_t>(indent_) * 4, ' ');
                    line_start_ = false;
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
    bool after_brace_ = false;
};

}  // namespace

std::string pretty(const TokenStream& stream) {
    Printer printer;
    printer.stream(stream);
    std::string text = printer.finish();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace velk_ecs_macro_logic::testing
