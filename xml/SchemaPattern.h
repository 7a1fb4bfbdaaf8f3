// SPDX-License-Identifier: Apache-2.0
#pragma once
// An XML Schema regular expression, compiled once by the same library that validates
// the documents, so that a value tested here is judged as a schema's pattern facet
// judges it.
#include <memory>
#include <string>
#include <string_view>

struct _xmlRegexp;

class SchemaPattern {
public:
    // `expression` in the syntax of the pattern facet; it must compile (the patterns are
    // the program's own).
    explicit SchemaPattern(const std::string& expression);
    ~SchemaPattern();
    SchemaPattern(const SchemaPattern&) = delete;
    SchemaPattern& operator=(const SchemaPattern&) = delete;

    // True when the whole of `utf8` matches.
    [[nodiscard]] bool matches(std::string_view utf8) const;

private:
    struct Free {
        void operator()(_xmlRegexp* regexp) const noexcept;
    };
    std::unique_ptr<_xmlRegexp, Free> regexp_;
};
