// SPDX-License-Identifier: Apache-2.0
#include "frame/Frame.h"

#include <malloc.h>
#include <sched.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <thread>

#include "failure/Console.h"
#include "failure/ConsoleReporter.h"
#include "failure/Diagnostics.h"
#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "io/Paths.h"
#include "text/CodePage.h"
#include "text/Limits.h"
#include "text/PrintableText.h"
#include "xml/XmlLibrary.h"

namespace {

constexpr std::string_view kHelpOption = "  -h   Display this message and exit with no action\n\n";
constexpr std::string_view kCopyright =
    "Copyright 2026 the tavconv authors. Licensed under the Apache License, Version 2.0.\n"
    "Written by the tavconv authors.\n";
constexpr std::string_view kEnvironmentFailure = "Failed to initialize COM environment";

constexpr FailureMeaning kXmlToLegacyFailures[] = {
    {failure_code::kInputNotParsed, nullptr, -1, false},
    {failure_code::kInputNotValid, nullptr, -1, false},
    {failure_code::kConstruction, nullptr, -1, false},
    {failure_code::kDocumentFailed, nullptr, -1, false},
    {failure_code::kOutputNotOpened, "Failure in opening output file ", 1, false},
    {failure_code::kDirectoryNotListed, "Failure in opening input directory ", 0, true},
    // Starting and finishing the output (an interchange's envelope, a header line):
    // their own messages then.
    {failure_code::kInterchange, nullptr, -1, false},
};
constexpr std::size_t kXmlToLegacyWithoutOutputStart = std::size(kXmlToLegacyFailures) - 1;

constexpr ArgumentKind kXmlToLegacyArguments[] = {ArgumentKind::InputDirectory, ArgumentKind::OutputFile,
                                                  ArgumentKind::Description};
constexpr ArgumentKind kLegacyToXmlArguments[] = {ArgumentKind::InputFile, ArgumentKind::OutputDirectory,
                                                  ArgumentKind::Description};
constexpr ArgumentKind kX12ToXmlArguments[] = {ArgumentKind::InputFile, ArgumentKind::OutputDirectory,
                                               ArgumentKind::DescriptionDirectory};

constexpr FailureMeaning kLegacyToXmlFailures[] = {
    {failure_code::kInputNotValid, nullptr, -1, false},
    {failure_code::kConstruction, nullptr, -1, false},
    {failure_code::kRunFailed, nullptr, -1, false},
};

// Starts the XML environment (locale code page, parser); false when it cannot start.
bool startXmlEnvironment() {
    // Every loaded document is a tree of many small blocks that is freed as a whole
    // before the next one is built. glibc's fast bins would keep those blocks unmerged
    // and make later large requests merge them all at once; without fast bins they
    // merge as they are freed, which is cheaper for this pattern.
    mallopt(M_MXFAST, 0);
    // Each document is built (or loaded) and freed in turn, to about the same size. Freed
    // memory at the top of the heap would be handed back to the system after every
    // document and faulted in again for the next, which costs more system time than the
    // conversion itself; it is kept instead (the peak stays what the largest document
    // needs). Large blocks still come from their own mappings, which grow without copying.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    if (!CodePage::initialize()) return false;
    xmlsupport::initializeLibrary();
    return true;
}

enum class Outcome { Run, ExitSuccess, ExitFailure };

void printHelp(const ProgramTable& table, std::string_view lineEnds) {
    writeOut(helpText(table));
    writeOut(lineEnds);
}

// Whether arguments beyond the table's maximum are accepted: one of its room options
// is among them, and every one after the positional arguments is an option.
bool roomForMore(const ProgramTable& table, const std::vector<std::string>& args) {
    bool room = false;
    for (std::size_t i = table.minArguments; i < args.size(); ++i) {
        const std::string& option = args[i];
        const char letter = option.size() > 1 && option[0] == '-' ? option[1] : '\0';
        if (letter == '\0' || (letter != 'h' && table.optionLetters.find(letter) == std::string_view::npos))
            return false;
        if (table.roomOptions.find(letter) != std::string_view::npos) room = true;
    }
    return room;
}

// Digits only, and not all of them zeros.
bool isCount(std::string_view text) {
    if (text.empty()) return false;
    bool nonZero = false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        nonZero = nonZero || c != '0';
    }
    return nonZero;
}

// The cores this process may run on.
unsigned availableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    const unsigned reported = std::thread::hardware_concurrency();
    return reported > 0 ? reported : 1;
}

Outcome checkArguments(const ProgramTable& table, const std::vector<std::string>& args, ProgramArguments& parsed) {
    if (args.size() == 1) {
        if (table.help == HelpLayout::DescriptionDriven) {
            if (args[0] == "-h") {
                printHelp(table, "\n\n");
                return Outcome::ExitSuccess;
            }
        } else {
            writeOutLine(table.usage);
            if (args[0] != "-h") return Outcome::ExitFailure;
            writeOutLine("");
            printHelp(table, "\n");
            return Outcome::ExitSuccess;
        }
    }
    if (args.size() < table.minArguments || (args.size() > table.maxArguments && !roomForMore(table, args))) {
        writeOutLine(table.usage);
        return Outcome::ExitFailure;
    }
    std::size_t positional = table.minArguments;
    if (table.morePositional)
        while (positional < args.size() && (args[positional].empty() || args[positional][0] != '-')) ++positional;
    // Options follow the positional arguments; only their second character counts, so
    // -verbose is -v and -help is -h.
    for (std::size_t i = positional; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option.empty() || option[0] != '-') {
            writeOutLine(table.usage);
            return Outcome::ExitFailure;
        }
        const char letter = option.size() > 1 ? option[1] : '\0';
        if (letter == 'h') {
            printHelp(table, "\n");
            return Outcome::ExitSuccess;
        }
        if (letter == '\0' || table.optionLetters.find(letter) == std::string_view::npos) {
            writeOutLine(table.usage);
            return Outcome::ExitFailure;
        }
        if (table.countOptions.find(letter) != std::string_view::npos && !isCount(option.substr(2))) {
            writeOutLine(table.usage);
            return Outcome::ExitFailure;
        }
        if (!parsed.option(letter)) parsed.seen_.push_back(letter);
        if (table.valueOptions.find(letter) != std::string_view::npos)
            parsed.values_.emplace_back(letter, option.substr(2));
    }
    parsed.positional_.assign(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(positional));
    return Outcome::Run;
}

const FailureMeaning* meaningOf(const ProgramTable& table, int code) {
    for (const FailureMeaning& meaning : table.failures)
        if (meaning.code == code) return &meaning;
    return nullptr;
}

// The table's message for the failure's code, if any.
void printMeaning(const ProgramTable& table, const ProgramArguments& arguments, int code) {
    Reporter& reporter = arguments.reporter();
    if (code == failure_code::kNone) return;
    const FailureMeaning* meaning = meaningOf(table, code);
    if (meaning == nullptr) {
        // A code the program never raises: shown as the one raw byte it is.
        std::string line = "Unexpected char exception ";
        line.push_back(static_cast<char>(code));
        reporter.errLine(line);
        return;
    }
    if (meaning->message == nullptr) return;
    std::string line = meaning->message;
    if (meaning->argument >= 0) {
        const std::string& argument = arguments.positional(static_cast<std::size_t>(meaning->argument));
        line += meaning->asDirectory ? directoryWithSeparator(argument) : argument;
    }
    reporter.errLine(printableLine(line));
}

// The failure's lines, the table's message, and a Location line of details that got no
// place in the input (which say what the message is about).
void printFailure(const ProgramTable& table, const ProgramArguments& arguments, const std::vector<std::string>& args,
                  const Failure& caught) {
    Failure failure = caught;
    failure.note(argumentNote(table.name, table.usage, table.argumentKinds, args));
    failure.printLines(arguments.reporter());
    printMeaning(table, arguments, failure.failureCode());
    failure.printUnplacedDetails(arguments.reporter());
}

// Runs the conversion; false after printing the failure that ended it.
bool runProtected(const ProgramTable& table, const ProgramArguments& arguments, const std::vector<std::string>& args,
                  long& count) {
    try {
        table.run(arguments, count);
        return true;
    } catch (const Failure& failure) {
        printFailure(table, arguments, args, failure);
    } catch (const std::bad_alloc&) {
        arguments.reporter().errLine("Error - not enough memory to go on");
    } catch (const std::exception& e) {
        arguments.reporter().errLine(std::string("Error - ") + e.what());
    }
    return false;
}

}  // namespace

Reporter& ProgramArguments::reporter() const { return reporter_ != nullptr ? *reporter_ : ConsoleReporter::standard(); }

unsigned ProgramArguments::jobs() const {
    if (!option('j')) return 1;
    const std::string digits = optionValue('j');
    const unsigned cores = availableCores();
    // A count with more digits than a core count can have is more than the cores.
    if (digits.size() > 9) return cores;
    const unsigned long asked = std::stoul(digits);
    return asked > cores ? cores : static_cast<unsigned>(asked);
}

std::string ProgramArguments::optionValue(char letter) const {
    for (auto it = values_.rbegin(); it != values_.rend(); ++it)
        if (it->first == letter) return it->second;
    return {};
}

std::string helpText(const ProgramTable& table) {
    std::string help;
    if (table.help == HelpLayout::DescriptionDriven) {
        help.append(table.usage);
        help.append(table.description);
        help.append(kHelpOption);
        help.append(kCopyright);
        help.append("\n");
        // The program's name and the (blank) warranty notice close the text.
        help.append(table.name);
        help.append(" \n");
    } else {
        help.append(table.description);
        help.append("\n");
        help.append(kCopyright);
        help.append("\n\n\n\n\n");
    }
    return help;
}

std::string versionLine(const ProgramTable& table) {
    std::string line(table.name);
    line += " (tavconv) ";
    line += TAVCONV_VERSION;
    return line;
}

int runProgram(const ProgramTable& table, int argc, char** argv) {
    // Like help, and before anything the run needs is checked.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        writeOutLine(versionLine(table));
        return 0;
    }
    if (table.requiredVariable != nullptr && std::getenv(table.requiredVariable) == nullptr) {
        writeErrLine(table.missingVariableMessage);
        return 1;
    }
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    ProgramArguments arguments;
    switch (checkArguments(table, args, arguments)) {
        case Outcome::ExitSuccess: return 0;
        case Outcome::ExitFailure: return 1;
        case Outcome::Run: break;
    }
    if (table.incompatibleOptions.size() == 2 && arguments.option(table.incompatibleOptions[0]) &&
        arguments.option(table.incompatibleOptions[1])) {
        writeErrLine(table.incompatibleMessage);
        return 1;
    }
    if (table.lengthCheckedArgument >= 0 &&
        arguments.positional(static_cast<std::size_t>(table.lengthCheckedArgument)).size() >
            limits::kDirectoryArgument) {
        writeErrLine(bufferOverflowMessage("main"));
        return 1;
    }
    if (!startXmlEnvironment()) {
        writeErrLine(kEnvironmentFailure);
        return 1;
    }
    installInterruptionHandlers();
    // The run reports through the frame's console; the closing lines follow its rule
    // (standard output lines on standard error once the output is standard output).
    ConsoleReporter console;
    arguments.reporter_ = &console;
    long count = 0;
    const bool succeeded = runProtected(table, arguments, args, count);
    switch (table.closing) {
        case Closing::DocumentCount:
            console.outLine(std::to_string(count) + " Documents Processed");
            console.outLine(succeeded ? "Normal completion" : "Abnormal Termination");
            break;
        case Closing::Completion: console.outLine(succeeded ? "Normal completion" : "Abnormal Termination"); break;
        case Closing::RowCount:
            if (succeeded) {
                std::string line(table.countLabel);
                console.outLine(line + std::to_string(count));
            } else {
                console.errLine("Abnormal Termination");
            }
            break;
    }
    if (!succeeded) return 1;
    return table.countedStatus != 0 && count > 0 ? table.countedStatus : 0;
}

ProgramTable xmlToLegacyProgram(std::string_view name, std::string_view usage, std::string_view description,
                                ConversionRun run, bool startsOutput) {
    const std::span<const FailureMeaning> failures(
        kXmlToLegacyFailures, startsOutput ? std::size(kXmlToLegacyFailures) : kXmlToLegacyWithoutOutputStart);
    ProgramTable table{name,    usage, description, HelpLayout::DescriptionDriven, 3,  6,  "vj", "j", "", "", 0,
                       nullptr, "",    failures,    Closing::DocumentCount,        "", run};
    table.argumentKinds = kXmlToLegacyArguments;
    table.roomOptions = "j";
    table.countOptions = "j";
    return table;
}

ProgramTable legacyToXmlProgram(std::string_view name, std::string_view usage, std::string_view description,
                                ConversionRun run, bool descriptionDirectory) {
    ProgramTable table{
        name,    usage, description,          HelpLayout::DescriptionDriven, 3,  6,  "vj", "j", "", "", 1,
        nullptr, "",    kLegacyToXmlFailures, Closing::Completion,           "", run};
    if (descriptionDirectory)
        table.argumentKinds = kX12ToXmlArguments;
    else
        table.argumentKinds = kLegacyToXmlArguments;
    table.roomOptions = "j";
    table.countOptions = "j";
    return table;
}
