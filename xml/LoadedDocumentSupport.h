// SPDX-License-Identifier: Apache-2.0
#pragma once
// What node handles need from the loaded document they belong to (internal to the
// XML layer).
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

class XmlDocument;
struct _xmlDoc;
struct _xmlAttr;
struct _xmlNode;

namespace xmlsupport {

// What node handles read from the owner of a libxml2 document (its _private points
// here): the path for messages, and the texts put together so that handles can be
// views. A streamed document frees nodes and reuses their addresses as it moves on, so
// its owner forgets the texts at every move (forgetNodes).
struct DocumentState {
    std::string path;
    std::deque<std::string> composedValues;
    std::unordered_map<const _xmlNode*, std::string> qualifiedNames;

    // Runs at every move of a streamed document: an empty table is not swept again.
    void forgetNodes() {
        if (!composedValues.empty()) composedValues.clear();
        if (!qualifiedNames.empty()) qualifiedNames.clear();
    }
};

// An attribute value made of several nodes, put together and kept by the document so
// that it can be handed out as a view.
std::string_view composeAttributeValue(_xmlDoc* doc, _xmlAttr* attr);
// rawDocument (declared with XmlDocument): the libxml2 document it holds, or null.
// The path (or name) the document was loaded from; empty for other documents.
std::string documentPathOf(_xmlDoc* doc);
// The element's name as written, prefix included ("p:Row"); a prefixed name is put
// together once and kept by the document.
std::string_view qualifiedElementName(_xmlNode* element);

}  // namespace xmlsupport
