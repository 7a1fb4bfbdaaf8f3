// SPDX-License-Identifier: Apache-2.0
#pragma once
// Base of the XML-to-legacy converters: the File Description Document, the root element
// check and the grammar-directed walk of an input document (walkGroup). The walk only
// moves forward (XmlElementCursor), so a document read as a stream is converted as it is
// read. A format provides its record writer (recordWriter) and, unless the grammar walk
// from the root is all it needs, walkDocument; a format that writes an envelope around
// the documents also startOutput and finishOutput.
#include <cstdint>
#include <memory>
#include <string>

#include "descriptions/FileDescription.h"
#include "io/ByteSink.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElementCursor.h"
#include "xml_to_legacy/RecordWriter.h"

class TargetConverter {
public:
    virtual ~TargetConverter();
    TargetConverter(const TargetConverter&) = delete;
    TargetConverter& operator=(const TargetConverter&) = delete;

    // Converts one loaded input document (walkDocument over its tree); a failure is thrown.
    virtual void processDocument(const XmlDocument& document);
    // Converts the document whose root element `document` is at; a failure is thrown. By
    // default the root element check, then walkGroup over the grammar.
    virtual void walkDocument(XmlElementCursor& document);
    // Writes the records of the group element `elements` is at by the descriptions below
    // `groupDescription` (the grammar or a GroupDescription): the first child is the
    // header record whatever its name; later children are matched by name, forward only.
    // The cursor ends at the group's end.
    void walkGroup(XmlElementCursor& elements, const DescriptionElement& groupDescription);
    // walkGroup over a loaded tree, from `groupElement`.
    void processGroup(XmlNode groupElement, const DescriptionElement& groupDescription);

    // Around the documents of a run (an interchange's envelope); nothing by default.
    virtual void startOutput() {}
    virtual void finishOutput() {}
    // Where the output file is written: in place by default; a converter that records
    // its output somewhere else at the end of the run (in a control file) has it take its
    // name only once that is done.
    virtual ByteSink::Placement outputPlacement() const noexcept { return ByteSink::Placement::InPlace; }

    // A converter like this one for a worker thread of a run on several threads, writing
    // the documents it is given to `output`: the description loaded again and the
    // writer's settings read again, without what belongs to the run as a whole (an
    // envelope's control file). Made on the run's own thread. Null where a format cannot.
    virtual std::unique_ptr<TargetConverter> forWorker(ByteSink& output) const;
    // The documents before the next one were converted elsewhere (by the workers of a
    // run on several threads): the next one is number `documents` + 1, which an
    // envelope's numbers and counts follow. Nothing by default.
    virtual void resumeAfter(long /*documents*/) {}

    // walkDocument, with the place of a failure added to it ("Location - " and the
    // document path with the line of the element in work) unless it has one.
    void convertDocument(XmlElementCursor& document);

    const FileDescription& fileDescription() const noexcept { return fileDescription_; }

protected:
    // Loads the description and makes its encoding (its Encoding setting, TAVENCODING
    // or the locale) the code page; a failure is thrown.
    explicit TargetConverter(const std::string& descriptionPath);

    // The format's record writer.
    virtual RecordWriter& recordWriter() noexcept = 0;

    // The root element check: fails with "<tag> Input Document Root Element Name not same
    // as Grammar Root Element Name of <root name>".
    void checkRootElement(XmlNode root) const;
    // The elements from the one `elements` is at (when `atElement`) to the end of their
    // parent, matched by name against the descriptions from `cursor` on (forward only; the
    // same description may match again): groups through walkGroup, records through
    // writeRecordElement. Fails with "<name> Element not in group grammar for <group's
    // ElementName>" for an element no remaining description names.
    void writeElements(XmlElementCursor& elements, bool atElement, const DescriptionElement* cursor,
                       const DescriptionElement& groupDescription);
    // The cursor's moves, noting where it is for the place of a failure: what a document
    // read as a stream has passed no longer exists.
    [[nodiscard]] bool enter(XmlElementCursor& elements);
    [[nodiscard]] bool next(XmlElementCursor& elements);
    // loadRecord and writeRecord for one record element.
    void writeRecordElement(XmlNode element, const DescriptionElement& recordDescription);

private:
    FileDescription fileDescription_;
};
