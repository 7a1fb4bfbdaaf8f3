/*
 * Turns an argument list into one verdict: run, stop with success or stop with failure. Options go
 * to the caller's callback from left to right. What the callback has set stays set even when a
 * later argument stops the scan.
 */
#include "basic/BasicArguments.h"

#include "common/Console.h"

ArgumentOutcome checkBasicArguments(const std::vector<std::string_view>& args, std::size_t maxArguments,
                                    std::string_view usage, const std::string& help,
                                    const std::function<bool(char, std::string_view)>& option) {
    if (args.size() == 1) {
        writeOutLine(usage);
        // Compared whole, so a lone "-help" fails although it counts as -h after two paths.
        if (args[0] != "-h") return ArgumentOutcome::ExitFailure;
        writeOutLine("");
        writeOut(help);
        writeOut("\n");
        return ArgumentOutcome::ExitSuccess;
    }
    if (args.size() < 2 || args.size() > maxArguments) {
        writeOutLine(usage);
        return ArgumentOutcome::ExitFailure;
    }
    for (std::size_t i = 2; i < args.size(); ++i) {
        std::string_view text = args[i];
        if (text.empty() || text[0] != '-') {
            writeOutLine(usage);
            return ArgumentOutcome::ExitFailure;
        }
        // A bare "-" gives the letter '\0', which goes to the callback.
        char letter = text.size() > 1 ? text[1] : '\0';
        if (letter == 'h') {
            writeOut(help);
            writeOut("\n");
            return ArgumentOutcome::ExitSuccess;
        }
        if (!option(letter, text)) {
            writeOutLine(usage);
            return ArgumentOutcome::ExitFailure;
        }
    }
    return ArgumentOutcome::Run;
}
