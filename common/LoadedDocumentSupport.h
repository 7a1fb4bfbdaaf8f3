#pragma once
// What node handles need from the loaded document they belong to (internal to the
// XML layer).
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlAttr;
struct _xmlNode;

namespace xmlsupport {

// An attribute value made of several nodes, put together and kept by the document so
// that it can be handed out as a view.
std::string_view composeAttributeValue(_xmlDoc* doc, _xmlAttr* attr);
// The path the document was loaded from; empty for other documents.
std::string documentPathOf(_xmlDoc* doc);
// The element's name as written, prefix included ("p:Row"); a prefixed name is put
// together once and kept by the document.
std::string_view qualifiedElementName(_xmlNode* element);

// One attribute of a loaded element: its name as written (prefix included) and its
// value, both measured once.
struct AttributeEntry {
    std::string_view name;
    std::string_view value;
};

// What the document keeps for an element it was asked about, reached through the
// node's application pointer.
struct ElementExtras {
    std::string qualifiedName;
    bool hasQualifiedName = false;
    bool hasAttributes = false;
    std::vector<AttributeEntry> attributes;
};

// The attributes of an element as one small table. A loaded document never changes,
// so the table is made the first time the element's attributes are read and kept by
// the document; reading an attribute is then a scan of a few adjacent entries
// instead of a walk over the attribute nodes and their texts.
const std::vector<AttributeEntry>& buildAttributeTable(_xmlNode* element);
inline const std::vector<AttributeEntry>& attributesOf(_xmlNode* element, void* extras) {
    auto* known = static_cast<ElementExtras*>(extras);
    if (known && known->hasAttributes) return known->attributes;
    return buildAttributeTable(element);
}

}  // namespace xmlsupport
