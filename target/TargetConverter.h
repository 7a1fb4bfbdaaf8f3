#pragma once
// Base of the XML-to-legacy converters: the File Description Document, the root element
// check and the grammar-directed walk of an input document (processGroup). A format
// provides its record writer (recordWriter) and processDocument; a format that writes
// an envelope around the documents also startOutput and finishOutput.
#include <cstdint>
#include <string>

#include "common/XmlDocument.h"
#include "description/FileDescription.h"
#include "target/RecordWriter.h"

class TargetConverter {
public:
    virtual ~TargetConverter();
    TargetConverter(const TargetConverter&) = delete;
    TargetConverter& operator=(const TargetConverter&) = delete;

    // Converts one loaded input document; a failure is thrown.
    virtual void processDocument(const XmlDocument& document) = 0;
    // Writes the records of `groupElement` by the descriptions below `groupDescription`
    // (the grammar or a GroupDescription): the first child is the header record whatever
    // its name; later children are matched by name, forward only.
    virtual void processGroup(XmlNode groupElement, const DescriptionElement& groupDescription);

    // Around the documents of a run (an interchange's envelope); nothing by default.
    virtual void startOutput() {}
    virtual void finishOutput() {}

    // processDocument, with the place of a failure added to it ("Location - " and the
    // document path with the line of the element in work).
    void convertDocument(const XmlDocument& document);

    const FileDescription& fileDescription() const noexcept { return fileDescription_; }

protected:
    // Loads the description; a failure is thrown.
    explicit TargetConverter(const std::string& descriptionPath);

    // The format's record writer.
    virtual RecordWriter& recordWriter() noexcept = 0;

    // The root element check: fails with "<tag> Input Document Root Element Name not same
    // as Grammar Root Element Name of <root name>".
    void checkRootElement(const XmlDocument& document) const;
    // The elements from `first` on, matched by name against the descriptions from
    // `cursor` on (forward only; the same description may match again): groups through
    // processGroup, records through writeRecordElement. Fails with "<name> Element not in
    // group grammar for <group's ElementName>" for an element no remaining description
    // names.
    void writeElements(XmlNode first, const DescriptionElement* cursor, const DescriptionElement& groupDescription);
    // loadRecord and writeRecord for one record element.
    void writeRecordElement(XmlNode element, const DescriptionElement& recordDescription);

private:
    FileDescription fileDescription_;
};
