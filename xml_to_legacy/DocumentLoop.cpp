// SPDX-License-Identifier: Apache-2.0
#include "xml_to_legacy/DocumentLoop.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "failure/CollectingReporter.h"
#include "failure/ConsoleReporter.h"
#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "io/Paths.h"
#include "parallel/OrderedWork.h"
#include "text/CodePage.h"
#include "text/Limits.h"
#include "xml_to_legacy/DocumentPasses.h"

namespace {

// Runs `step`, giving a failure of it `code` when it has none.
template <class Step>
void withCode(int code, Step&& step) {
    try {
        step();
    } catch (Failure& failure) {
        failure.withCode(code);
        throw;
    }
}

// One document converted on a worker: its output and its lines, held back until its turn,
// or the note that it failed there (it is then converted again in turn, where its
// failure is made as a run on one thread makes it).
struct ConvertedDocument {
    ByteSink output;
    CollectingReporter lines;
    bool failed = false;
};

}  // namespace

// The converters of the worker threads, one each, and what each writes to.
class DocumentLoop::Workers {
public:
    Workers(const TargetConverter& converter, unsigned count, const DocumentLoopArguments& arguments)
        : arguments_(arguments) {
        try {
            for (unsigned i = 0; i < count; ++i) {
                auto worker = std::make_unique<Worker>();
                worker->converter = converter.forWorker(worker->output);
                if (worker->converter == nullptr) return;
                workers_.push_back(std::move(worker));
            }
        } catch (const Failure&) {
            // The description does not load a second time: the run goes on in turn.
            workers_.clear();
        }
    }

    bool ready(unsigned count) const noexcept { return workers_.size() == count; }
    // A worker thread that could not take the code page of the run converts nothing.
    void noteCodePageRefused() noexcept { codePageRefused_ = true; }

    ConvertedDocument convert(unsigned worker, const std::string& path, long index) {
        Worker& w = *workers_[worker];
        ConvertedDocument done;
        w.output = ByteSink::heldBack();
        done.failed = codePageRefused_ || !w.output.ok();
        if (!done.failed) {
            w.converter->resumeAfter(index);
            try {
                // The held-back output can always be cut back: a faulty document leaves
                // nothing in it.
                DocumentPasses passes(w.output, arguments_.outputPath, arguments_.validate,
                                      directoryOf(arguments_.descriptionPath), done.lines);
                passes.check(path);
                passes.convert(*w.converter);
            } catch (const Failure&) {
                done.failed = true;
            }
            done.failed = done.failed || !w.output.ok();
        }
        done.output = std::move(w.output);
        return done;
    }

private:
    struct Worker {
        ByteSink output;  // declared before the converter that writes to it
        std::unique_ptr<TargetConverter> converter;
    };

    const DocumentLoopArguments& arguments_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::atomic<bool> codePageRefused_{false};
};

void runDocumentLoop(const DocumentLoopArguments& arguments, TargetConverterFactory makeConverter,
                     long& documentsProcessed) {
    Reporter& reporter = arguments.reporter != nullptr ? *arguments.reporter : ConsoleReporter::standard();
    DocumentLoop(arguments, makeConverter, reporter).run(documentsProcessed);
}

DocumentLoop::DocumentLoop(const DocumentLoopArguments& arguments, TargetConverterFactory makeConverter,
                           Reporter& reporter)
    : arguments_(arguments), makeConverter_(makeConverter), reporter_(reporter) {}

void DocumentLoop::run(long& documentsProcessed) {
    documentsProcessed = 0;
    // The output is opened (and emptied) only once the description has loaded and the
    // input directory has been listed: arguments given in the wrong order must not empty
    // the description.
    converter_ = makeConverter_(arguments_.descriptionPath, output_);
    listInputDirectory();
    refuseInputsAsOutput();
    openOutput();

    // Each document is checked and converted by DocumentPasses, which leaves nothing of a
    // document that fails them in an output that can be cut back. A relative schema
    // location that names no file beside the document is looked up beside the description.
    DocumentPasses passes(output_, arguments_.outputPath, arguments_.validate, directoryOf(arguments_.descriptionPath),
                          reporter_);
    if (arguments_.jobs <= 1 || names_.size() < 2 || !convertOnWorkers(passes, documentsProcessed))
        convertInTurn(passes, documentsProcessed);
    finishOutput();
}

void DocumentLoop::convertInTurn(DocumentPasses& passes, long& documentsProcessed) {
    for (const std::string& name : names_) {
        checkInterruption();
        passes.check(documentPath(name));
        passes.convert(*converter_);
        ++documentsProcessed;
    }
}

bool DocumentLoop::convertOnWorkers(DocumentPasses& passes, long& documentsProcessed) {
    const auto count = static_cast<unsigned>(std::min<std::size_t>(arguments_.jobs, names_.size()));
    Workers workers(*converter_, count, arguments_);
    if (!workers.ready(count)) return false;
    const CodePage::Setting codePage = CodePage::setting();
    OrderedWork<ConvertedDocument> work(count, [&workers, codePage] {
        blockInterruptionSignals();
        if (!CodePage::adopt(codePage)) workers.noteCodePageRefused();
    });
    // A few documents per worker are converted ahead of the one whose turn it is.
    const std::size_t ahead = 2 * std::size_t{count};
    std::size_t given = 0;
    for (std::size_t index = 0; index < names_.size(); ++index) {
        for (; given < names_.size() && given < index + ahead; ++given)
            work.give([&workers, path = directory_ + names_[given], number = static_cast<long>(given)](
                          unsigned worker) { return workers.convert(worker, path, number); });
        // The document's turn: as in a run on one thread.
        checkInterruption();
        const std::string path = documentPath(names_[index]);
        ConvertedDocument done = work.take();
        // A signal that came while the document was converted ends the run before it, as
        // one between two documents does.
        checkInterruption();
        if (done.failed) {
            converter_->resumeAfter(static_cast<long>(index));
            passes.check(path);
            passes.convert(*converter_);
        } else {
            writeHeldBack(done.output);
            done.lines.replayTo(reporter_);
        }
        ++documentsProcessed;
    }
    converter_->resumeAfter(static_cast<long>(names_.size()));
    return true;
}

void DocumentLoop::writeHeldBack(ByteSink& held) {
    const bool read = held.copyTo(output_).ok();
    if (read && output_.ok()) return;
    const int error = read ? output_.error() : held.error();
    throw Failure("Error - Failure in writing output file " + arguments_.outputPath + ": " + std::strerror(error),
                  failure_code::kDocumentFailed);
}

void DocumentLoop::listInputDirectory() {
    directory_ = directoryWithSeparator(arguments_.inputDirectory);
    IoResult<std::vector<std::string>> listed = listDirectory(directory_);
    if (!listed) failWithCode(failure_code::kDirectoryNotListed);
    names_ = std::move(listed).value();
}

void DocumentLoop::refuseInputsAsOutput() const {
    // The run never writes over its description, nor over one of its input documents: a
    // file at the output path that is there before the run, under any of its names, is
    // the user's. An output file the run creates in the input directory is not listed.
    const FileIdentity outputFile = identityOf(arguments_.outputPath);
    if (outputFile.sameAs(identityOf(arguments_.descriptionPath)))
        fail("Error - The output file " + arguments_.outputPath + " is the File Description Document " +
             arguments_.descriptionPath + "; it is not written over");
    if (outputFile.exists && std::any_of(names_.begin(), names_.end(), [&](const std::string& name) {
            return identityOf(directory_ + name).sameAs(outputFile);
        }))
        fail("Error - The output file " + arguments_.outputPath + " is one of the input documents of " +
             arguments_.inputDirectory + "; it is not written over");
}

void DocumentLoop::openOutput() {
    if (!output_.create(arguments_.outputPath, converter_->outputPlacement())) {
        if (output_.inUse())
            fail("Error - The output file " + arguments_.outputPath + " is being written by another run");
        failWithCode(failure_code::kOutputNotOpened);
    }
    // The output's data must stay whole where it is the run's own standard output.
    if (namesStandardOutput(arguments_.outputPath)) reporter_.moveOutputLinesToStandardError();
    reporter_.outLine("Processing document...");
    withCode(failure_code::kInterchange, [&] { converter_->startOutput(); });
}

std::string DocumentLoop::documentPath(const std::string& name) const {
    std::string path = directory_ + name;
    if (path.size() > limits::kPath)
        throw Failure("Error - Document path longer than " + std::to_string(limits::kPath) + " characters: " + path,
                      failure_code::kDocumentFailed);
    return path;
}

void DocumentLoop::finishOutput() {
    withCode(failure_code::kInterchange, [&] { converter_->finishOutput(); });
    converter_.reset();
    // A record that never reached the file must not pass for a complete output.
    if (!output_.close())
        throw Failure(
            "Error - Failure in writing output file " + arguments_.outputPath + ": " + std::strerror(output_.error()),
            failure_code::kDocumentFailed);
}
