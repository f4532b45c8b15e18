#pragma once

// Golden files for the generators' tests (GoogleTest only; nothing of the
// macros includes this): long expected expansions live in files beside the
// tests, so that a reviewer reads the diff of the expected output.
//
// A file holds named cases: `==== name`, the input, `----`, the expected
// output. Runs of white space compare as one space. With VELK_UPDATE_GOLDEN
// set, the file is rewritten when the object is destroyed, with the cases in
// the order they were checked.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace syntax::testing {

class GoldenFile {
  public:
    explicit GoldenFile(std::string path)
        : path_(std::move(path)), update_(std::getenv("VELK_UPDATE_GOLDEN") != nullptr) {
        std::ifstream in(path_);
        std::string line;
        std::string name;
        std::string body;
        bool in_output = false;
        auto flush = [&] {
            if (!name.empty()) {
                expected_[name] = body;
            }
            body.clear();
            in_output = false;
        };
        while (std::getline(in, line)) {
            if (line.starts_with("==== ")) {
                flush();
                name = line.substr(5);
            } else if (!in_output && line == "----") {
                in_output = true;
            } else if (in_output) {
                body += line + "\n";
            }
        }
        flush();
    }

    ~GoldenFile() {
        if (!update_) {
            return;
        }
        std::ofstream out(path_);
        for (const Case& c : actual_) {
            out << "==== " << c.name << "\n" << c.input << "\n----\n" << c.output << "\n\n";
        }
    }

    GoldenFile(const GoldenFile&) = delete;
    GoldenFile& operator=(const GoldenFile&) = delete;

    void check(const std::string& case_name, const std::string& input, const std::string& actual) {
        actual_.push_back({case_name, input, actual});
        if (update_) {
            return;
        }
        auto it = expected_.find(case_name);
        if (it == expected_.end()) {
            ADD_FAILURE() << "no golden output for case `" << case_name << "` in " << path_
                          << " (run with VELK_UPDATE_GOLDEN=1)\nactual:\n"
                          << actual;
            return;
        }
        EXPECT_EQ(normalize(it->second), normalize(actual))
            << "case `" << case_name << "`: " << input << "\nactual:\n"
            << actual;
    }

  private:
    struct Case {
        std::string name;
        std::string input;
        std::string output;
    };

    static std::string normalize(std::string_view text) {
        std::string out;
        bool pending_space = false;
        for (char c : text) {
            if (std::isspace(static_cast<unsigned char>(c))) {
                pending_space = !out.empty();
                continue;
            }
            if (pending_space) {
                out += ' ';
                pending_space = false;
            }
            out += c;
        }
        return out;
    }

    std::string path_;
    bool update_;
    std::map<std::string, std::string> expected_;
    std::vector<Case> actual_;
};

}  // namespace syntax::testing
