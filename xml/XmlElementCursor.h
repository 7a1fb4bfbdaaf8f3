// SPDX-License-Identifier: Apache-2.0
#pragma once
// A walk over the elements of an input document that only moves forward, as the
// converters of input documents walk them: into an element's children, on to the next
// sibling. XmlTreeCursor walks a loaded tree, XmlStreamReader a document read as a stream,
// whose elements exist only while the cursor is on them.
#include <string>

#include "xml/XmlNode.h"

class XmlElementCursor {
public:
    virtual ~XmlElementCursor() = default;

    // The element the cursor is at (its name, attributes and line), or, after a move that
    // found nothing, the element whose children ended. Valid until the cursor moves.
    virtual XmlNode element() const = 0;
    // The element the cursor is at with all its content, for reading it as a record.
    // Valid until the cursor moves.
    virtual XmlNode record() = 0;
    // Into the element: to its first child element. False when it has none; the cursor is
    // then at the element's end, and toNextSibling goes on after it.
    [[nodiscard]] virtual bool toFirstChild() = 0;
    // Past the element (and whatever it holds): to its next sibling element. False when
    // there is none; the cursor is then at the end of the parent.
    [[nodiscard]] virtual bool toNextSibling() = 0;
    // The path of the document, for the places of failures.
    virtual const std::string& documentPath() const = 0;
};
