#pragma once
// The argument rules the two basic converters share.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class ArgumentOutcome { Run, ExitSuccess, ExitFailure };

// Arguments are counted without the program name. A lone "-h" prints the usage line,
// an empty line and the help text; any other lone argument, or a count outside 2 to
// `maxArguments`, prints the usage line. The arguments after the second are options:
// each must begin with "-" and counts by its second character only (-verbose is -v,
// -help is -h). "h" prints the help text alone and ends the scan; any other letter
// goes to `option`, which returns false for a letter the program does not know.
ArgumentOutcome checkBasicArguments(const std::vector<std::string_view>& args, std::size_t maxArguments,
                                    std::string_view usage, const std::string& help,
                                    const std::function<bool(char letter, std::string_view option)>& option);
