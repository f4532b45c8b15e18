/*
 * Joins the written form of each segment's identifier, so a raw one keeps its `r#`; an empty path
 * gives an empty string.
 */
#include "velk_macro_utils/path.hpp"

namespace velk_macro_utils {

std::string path_to_string(const syntax::Path& path) {
    std::string out;
    for (const syntax::PathSegment& segment : path.segments) {
        if (!out.empty()) {
            out += "::";
        }
        out += segment.ident.written();
    }
    return out;
}

}  // namespace velk_macro_utils
