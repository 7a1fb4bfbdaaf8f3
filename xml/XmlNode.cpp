// SPDX-License-Identifier: Apache-2.0
#include "xml/XmlNode.h"

#include <libxml/tree.h>

#include <cstring>

#include "failure/ComError.h"
#include "text/PrintableText.h"
#include "xml/LoadedDocumentSupport.h"
#include "xml/XmlText.h"

using xmlsupport::documentPathOf;
using xmlsupport::qualifiedElementName;

namespace {
// Wraps libxml2 tree nodes in handles that walk, name, search, read and edit a document. Calls
// that need a node go through check first, while line, describe and location accept a null handle
// because error messages are built from them. Plain names and values come back as views into the
// tree's own memory, so they last no longer than the node's text. Failures become ComError, and
// describe supplies the element, path and line for many of those messages.
std::string_view view(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}
// Attribute lookups run for every field of every record: compare without measuring
// the name first; the scan stops at the end of `s`, which is zero-terminated.
bool nameIs(const xmlChar* s, std::string_view name) {
    if (s == nullptr) return false;
    // The test for zero inside the loop keeps the scan within `s` even if `name` itself holds a
    // zero byte.
    for (std::size_t i = 0; i < name.size(); ++i)
        if (s[i] == 0 || s[i] != static_cast<unsigned char>(name[i])) return false;
    // A matching start is not enough: "Item" against "Ite" passes the loop, but s[3] is 'm', so
    // the answer is false.
    return s[name.size()] == 0;
}
// An attribute's name as written: "prefix:local" for one in a namespace with a prefix.
bool attributeNameIs(xmlAttrPtr attribute, std::string_view name) {
    if (attribute->ns == nullptr || attribute->ns->prefix == nullptr) return nameIs(attribute->name, name);
    const std::string_view prefix = view(attribute->ns->prefix);
    // The size test comes first so that name[prefix.size()] is in range. For "xsi:type" and the
    // prefix "xsi", name[3] is the colon and "type" is left to compare with the local name.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 || name[prefix.size()] != ':')
        return false;
    return nameIs(attribute->name, name.substr(prefix.size() + 1));
}
}  // namespace

void XmlNode::throwMissing(std::string_view operation) {
    throw ComError(status::kInvalidPointer, kXmlLayerSource, std::string(operation) + " called on a missing node");
}

const XmlNode& XmlNode::required(std::string_view what) const {
    if (node_ == nullptr) throw ComError(status::kInvalidPointer, kXmlLayerSource, std::string(what) + " is missing");
    return *this;
}

int XmlNode::nodeType() const {
    check("nodeType");
    return static_cast<int>(node_->type);
}

bool XmlNode::isElement() const {
    check("nodeType");
    return node_->type == XML_ELEMENT_NODE;
}

std::string_view XmlNode::name() const {
    check("nodeName");
    switch (node_->type) {
        case XML_ELEMENT_NODE: return qualifiedElementName(node_);
        // An attribute node gives its local name here, without the prefix that attribute() expects
        // in its argument.
        case XML_ATTRIBUTE_NODE:
        case XML_PI_NODE:
        case XML_ENTITY_REF_NODE: return view(node_->name);
        case XML_TEXT_NODE: return "#text";
        case XML_CDATA_SECTION_NODE: return "#cdata-section";
        case XML_COMMENT_NODE: return "#comment";
        default: return "#document";
    }
}

bool XmlNode::nameIs(std::string_view other) const {
    check("nodeName");
    // Without a prefix the stored name is already the whole name, so it can be compared in place;
    // other nodes go through name().
    if (node_->type == XML_ELEMENT_NODE && (node_->ns == nullptr || node_->ns->prefix == nullptr))
        return ::nameIs(node_->name, other);
    return name() == other;
}

XmlNode XmlNode::firstChild() const {
    check("firstChild");
    // In libxml2 the child pointer of an entity reference leads to the entity's declaration, so
    // following it would take the walk out of the content.
    return XmlNode(node_->type == XML_ENTITY_REF_NODE ? nullptr : node_->children);
}

XmlNode XmlNode::nextSibling() const {
    check("nextSibling");
    return XmlNode(node_->next);
}

XmlNode XmlNode::parent() const {
    check("parentNode");
    // The parent of the root element is the document node, so a climb through parent() ends there
    // with a null handle.
    return XmlNode(node_->parent && node_->parent->type == XML_ELEMENT_NODE ? node_->parent : nullptr);
}

XmlNode XmlNode::firstElementChild() const {
    check("firstChild");
    for (xmlNodePtr c = node_->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return XmlNode(c);
    return {};
}

XmlNode XmlNode::nextElementSibling() const {
    check("nextSibling");
    for (xmlNodePtr c = node_->next; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return XmlNode(c);
    return {};
}

std::optional<std::string_view> XmlNode::nodeValue() const {
    check("nodeValue");
    switch (node_->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        // Missing content becomes an empty view, not nullopt, so valueText accepts an empty
        // comment or text node.
        case XML_PI_NODE: return view(node_->content);
        default: return std::nullopt;
    }
}

std::string_view XmlNode::valueText() const {
    auto value = nodeValue();
    if (!value) {
        // The owner is null for a node directly under the document, and the message then leaves
        // out the "inside" part.
        XmlNode owner = parent();
        throw ComError(status::kTypeMismatch, kXmlLayerSource,
                       "The " + std::string(name()) + " node" +
                           (owner ? " inside " + owner.describe() : std::string()) + " has no text value");
    }
    return *value;
}

std::optional<std::string_view> XmlNode::attribute(std::string_view attrName) const {
    check("getAttribute");
    // Only element nodes carry the properties list; libxml2's attribute structure, for one, has no
    // such field, so the type must be tested before the list is read.
    if (node_->type != XML_ELEMENT_NODE || attrName.empty()) return std::nullopt;
    for (xmlAttrPtr a = node_->properties; a; a = a->next) {
        if (!attributeNameIs(a, attrName)) continue;
        const xmlNodePtr value = a->children;
        // An attribute written as a="" may have no child node; it is present and empty, which
        // differs from the nullopt of an absent one.
        if (value == nullptr) return std::string_view();
        // A value held in a single text node is returned in place; one split over several nodes,
        // as around an entity reference, has to be put together first.
        if (value->next == nullptr && value->type == XML_TEXT_NODE) return view(value->content);
        return xmlsupport::composeAttributeValue(node_->doc, a);
    }
    return std::nullopt;
}

std::string_view XmlNode::attributeText(std::string_view attrName) const {
    auto value = attribute(attrName);
    if (!value)
        throw ComError(status::kTypeMismatch, kXmlLayerSource,
                       "Attribute " + std::string(attrName) + " is missing on " + describe());
    return *value;
}

namespace {
// The caller passes either `all` or `first`: with `first` the walk stops at the first match,
// otherwise every match is appended. `node` itself is never tested, and without recursion deep
// nesting costs no stack.
void collect(xmlNodePtr node, std::string_view name, std::vector<XmlNode>* all, XmlNode* first) {
    // Iterative pre-order walk below `node`.
    xmlNodePtr current = node->children;
    while (current) {
        if (current->type == XML_ELEMENT_NODE) {
            bool prefixed = current->ns && current->ns->prefix;
            if (prefixed ? qualifiedElementName(current) == name : nameIs(current->name, name)) {
                if (first) {
                    *first = XmlNode(current);
                    return;
                }
                all->emplace_back(current);
            }
            if (current->children) {
                current = current->children;
                continue;
            }
        }
        while (current && current != node && current->next == nullptr) current = current->parent;
        // The climb has come back to the start, so its own siblings stay out of the result. For
        // <a><b><c/></b><d/></a> started at a, the walk goes from c up to b, across to d, then up
        // to a and ends.
        if (current == nullptr || current == node) return;
        current = current->next;
    }
}
}  // namespace

std::vector<XmlNode> XmlNode::elementsByTagName(std::string_view tag) const {
    check("getElementsByTagName");
    std::vector<XmlNode> result;
    collect(node_, tag, &result, nullptr);
    return result;
}

XmlNode XmlNode::firstElementByTagName(std::string_view tag) const {
    check("getElementsByTagName");
    XmlNode first;
    collect(node_, tag, nullptr, &first);
    return first;
}

long XmlNode::line() const {
    if (node_ == nullptr) return 0;
    // libxml2 gives -1 when it finds no line, so describe and locationIn print a line only when it
    // is above 0.
    return xmlGetLineNo(node_);
}

std::string XmlNode::describe() const {
    if (node_ == nullptr) return "a missing node";
    std::string text =
        node_->type == XML_ELEMENT_NODE ? "element <" + std::string(name()) + ">" : "node " + std::string(name());
    std::string path = documentPathOf(node_->doc);
    long ln = line();
    if (!path.empty() && ln > 0)
        text += " (" + path + " line " + std::to_string(ln) + ")";
    else if (!path.empty())
        text += " (" + path + ")";
    return text;
}

std::string XmlNode::location() const {
    if (node_ == nullptr) return {};
    return locationIn(documentPathOf(node_->doc), line());
}

// Takes no node, so a caller with only a path and a parser's line, such as
// XmlStreamReader::throwFailure, gets the same wording as location().
std::string locationIn(std::string_view path, long line) {
    std::string text = printableText(path, path.size());
    if (line > 0) text += ", line " + std::to_string(line);
    return text;
}

XmlNode XmlNode::appendElement(std::string_view name) const {
    check("appendChild");
    if (!xmltext::isName(name))
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "'" + printableText(name) + "' is not an element name");
    // A string_view need not end in a zero byte, which libxml2 requires, hence the copy.
    const std::string text(name);
    xmlNodePtr element = xmlNewDocNode(node_->doc, nullptr, reinterpret_cast<const xmlChar*>(text.c_str()), nullptr);
    if (element == nullptr || xmlAddChild(node_, element) == nullptr) {
        // Until xmlAddChild succeeds the new element belongs to no tree and must be freed here;
        // afterwards the document owns it. xmlFreeNode accepts the null left by a failed
        // allocation.
        xmlFreeNode(element);
        throw ComError(status::kOutOfMemory, kXmlLayerSource,
                       "Out of memory appending <" + text + "> to " + describe());
    }
    return XmlNode(element);
}

void XmlNode::setAttribute(std::string_view name, std::string_view value) const {
    check("setAttribute");
    const std::string attributeName(name);
    const std::string text(value);
    if (!xmltext::isName(name))
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "'" + printableText(name) + "' is not an attribute name");
    if (!xmltext::isText(value))
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "The value '" + printableText(value) + "' of attribute " + attributeName + " is not XML text");
    // Replacing an existing attribute frees its old value nodes, so a view obtained earlier from
    // attribute() for that name must not be used after this call.
    if (xmlSetProp(node_, reinterpret_cast<const xmlChar*>(attributeName.c_str()),
                   reinterpret_cast<const xmlChar*>(text.c_str())) == nullptr)
        throw ComError(status::kOutOfMemory, kXmlLayerSource,
                       "Out of memory setting " + attributeName + " on " + describe());
}
