// SPDX-License-Identifier: Apache-2.0
#pragma once
// A cheap, non-owning handle to a node of a loaded XML document. It stays valid as
// long as the document it belongs to (an XmlDocument) is alive and not reloaded.
// Calls that need a node throw ComError(0x80004003) on a null handle; reading an
// absent attribute as text throws ComError(0x80020005). Both name the element and,
// for a loaded file, the file and line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;

class XmlNode {
public:
    enum Type {
        Element = 1,
        Attribute = 2,
        Text = 3,
        CData = 4,
        EntityReference = 5,
        ProcessingInstruction = 7,
        Comment = 8,
        Document = 9
    };

    XmlNode() = default;
    explicit XmlNode(_xmlNode* node) : node_(node) {}

    bool isNull() const noexcept { return node_ == nullptr; }
    explicit operator bool() const noexcept { return node_ != nullptr; }
    bool operator==(const XmlNode& other) const noexcept { return node_ == other.node_; }
    _xmlNode* raw() const noexcept { return node_; }

    int nodeType() const;
    bool isElement() const;
    // Element (tag) name, UTF-8; for other nodes the node name ("#text", ...).
    std::string_view name() const;
    // name() == `other`, without measuring the name first (element names are compared
    // for every field of every record).
    bool nameIs(std::string_view other) const;

    XmlNode firstChild() const;
    XmlNode nextSibling() const;
    XmlNode parent() const;
    // The same walks restricted to elements: null at the end (never throws on the
    // result, only on a null `this`).
    XmlNode firstElementChild() const;
    XmlNode nextElementSibling() const;

    // The value of a text, CDATA or comment node; nullopt for elements (a null value).
    std::optional<std::string_view> nodeValue() const;
    // The node value converted to text: ComError(0x80020005) when it is null.
    std::string_view valueText() const;
    // Hands each text and CDATA child of the element to `piece`, in order: the pieces a
    // value is joined from, so that a comment or processing instruction splits nothing
    // ("Wid<!--x-->get" is "Widget") and a CDATA section counts as text. Element children
    // are passed over (callers that take a value refuse them first). False when there is
    // no text or CDATA child at all, not even an empty one.
    template <typename Piece>
    bool forEachTextPiece(Piece&& piece) const;

    // Attribute value (UTF-8), nullopt when absent.
    std::optional<std::string_view> attribute(std::string_view name) const;
    // Attribute value as text: ComError(0x80020005) naming attribute and element when absent.
    std::string_view attributeText(std::string_view name) const;

    // All descendant elements of that name, in document order.
    std::vector<XmlNode> elementsByTagName(std::string_view name) const;
    // The first of them, or null.
    XmlNode firstElementByTagName(std::string_view name) const;

    // Changing a loaded document (the control file of the X12 writer): a new element
    // appended as the last child, and an attribute set or replaced. Names must be XML
    // names and values XML text; ComError otherwise.
    XmlNode appendElement(std::string_view name) const;
    void setAttribute(std::string_view name, std::string_view value) const;

    // Line of the node in its source file (0 for built or unknown nodes).
    long line() const;
    // "element <Name> (file.xml line 12)" for error descriptions.
    std::string describe() const;
    // "file.xml, line 12" (control bytes of the path shown as \xNN) for the
    // "Location - " line of a failure; the path alone when the line is not known.
    std::string location() const;

    // Throws ComError(0x80004003) naming `what` when the handle is null.
    const XmlNode& required(std::string_view what) const;

private:
    // Every accessor starts here; only the throwing half is out of line.
    void check(std::string_view operation) const {
        if (node_ == nullptr) [[unlikely]]
            throwMissing(operation);
    }
    [[noreturn]] static void throwMissing(std::string_view operation);
    _xmlNode* node_ = nullptr;
};

template <typename Piece>
bool XmlNode::forEachTextPiece(Piece&& piece) const {
    bool found = false;
    for (XmlNode child = firstChild(); child; child = child.nextSibling()) {
        const int type = child.nodeType();
        if (type != Text && type != CData) continue;
        found = true;
        piece(*child.nodeValue());
    }
    return found;
}

// "file.xml, line 12" (control bytes of the path shown as \xNN), or the path alone for
// line 0: the place a "Location - " line names.
std::string locationIn(std::string_view path, long line);
