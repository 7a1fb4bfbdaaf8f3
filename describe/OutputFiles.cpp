// SPDX-License-Identifier: Apache-2.0
#include "describe/OutputFiles.h"

#include "failure/Console.h"
#include "failure/Failure.h"
#include "io/SaveFile.h"
#include "text/PrintableText.h"

void OutputFiles::addInput(const std::string& path) {
    inputs_.push_back(identityOf(path));
    inputPaths_.push_back(path);
}

void OutputFiles::add(std::string path, std::string text, bool named, std::string label) {
    files_.push_back({std::move(path), std::move(text), named, std::move(label)});
}

void OutputFiles::writeAll() {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const File& file = files_[i];
        const FileIdentity target = identityOf(file.path);
        for (std::size_t k = 0; k < inputs_.size(); ++k)
            if (target.sameAs(inputs_[k]))
                fail("Error - The output file " + printableText(file.path, 200) + " is the input " +
                     printableText(inputPaths_[k], 200) + "; it is not written over");
        for (std::size_t k = 0; k < i; ++k)
            if (files_[k].path == file.path || target.sameAs(identityOf(files_[k].path)))
                fail("Error - The run would write " + printableText(file.path, 200) + " twice");
        if (!file.named && entryIdentityOf(file.path).exists)
            fail("Error - " + printableText(file.path, 200) +
                 " exists already; it is not written over (remove it, or name another output)");
    }
    for (const File& file : files_) {
        SaveFile save(file.path, SaveFile::Links::Follow);
        save.write(file.text);
        if (const IoResult<> committed = save.commit(); !committed) fail("Error - " + committed.error().reason);
        writeOutLine(file.label + " written: " + printableLine(file.path));
    }
}
