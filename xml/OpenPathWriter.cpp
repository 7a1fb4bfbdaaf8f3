// SPDX-License-Identifier: Apache-2.0
#include "xml/OpenPathWriter.h"

#include "xml/XmlText.h"

// Writes XML into out_ while keeping only the open elements in memory. push stacks an element
// without output, putAttribute collects its attributes, and enter or closeLast writes the start
// tag, so attributes must be set before either. The one pending list serves the innermost element,
// so a parent must be entered before a child is pushed. finish closes whatever is still open.
OpenPathWriter::OpenPathWriter() {
    open_.reserve(64);
    attributes_.reserve(8);
}

std::size_t OpenPathWriter::indexOf(std::uint32_t id) const noexcept {
    for (std::size_t i = open_.size(); i-- > 0;)
        if (open_[i].id == id) return i;
    return kNotOpen;
}

std::string_view OpenPathWriter::nameAt(std::size_t index) const noexcept { return nameOf(open_[index]); }

std::size_t OpenPathWriter::findAttribute(std::size_t index, std::string_view name) const {
    if (!takesAttributes(index)) return kNotOpen;
    for (std::size_t a = 0; a < attributes_.size(); ++a)
        if (std::string_view(attributeText_).substr(attributes_[a].nameOffset, attributes_[a].nameSize) == name)
            return a;
    return kNotOpen;
}

void OpenPathWriter::putAttribute(std::string_view name, std::string_view value) {
    std::size_t existing = findAttribute(open_.size() - 1, name);
    if (existing == kNotOpen) {
        // Attributes keep the order in which they were set.
        attributes_.push_back({attributeText_.size(), name.size(), 0, 0});
        attributeText_.append(name);
        existing = attributes_.size() - 1;
    }
    // A name set again only gets a new value offset and size; the old text stays until
    // clearAttributes. Setting a to 1, then to 22, leaves a122 with the value at offset 2, size 2.
    attributes_[existing].valueOffset = attributeText_.size();
    attributes_[existing].valueSize = value.size();
    attributeText_.append(value);
}

void OpenPathWriter::writeStartTag(std::string& target, const OpenElement& e, bool empty) const {
    target.push_back('<');
    target.append(nameOf(e));
    for (const PendingAttribute& a : attributes_) {
        target.push_back(' ');
        target.append(std::string_view(attributeText_).substr(a.nameOffset, a.nameSize));
        target.append("=\"");
        xmltext::appendEscaped(target, std::string_view(attributeText_).substr(a.valueOffset, a.valueSize), true);
        target.push_back('"');
    }
    target.append(empty ? "/>" : ">");
}

void OpenPathWriter::writeEndTag(std::string& target, const OpenElement& e) const {
    target.append("</");
    target.append(nameOf(e));
    target.push_back('>');
}

// Leaves the stack and the attributes as they are, so the ending can go to another target while
// writing continues.
void OpenPathWriter::writeEnd(std::string& target, bool hasRoot) const {
    for (std::size_t i = open_.size(); i-- > 0;) {
        if (open_[i].started)
            writeEndTag(target, open_[i]);
        else
            writeStartTag(target, open_[i], true);
    }
    if (hasRoot) target.push_back('\n');
}

void OpenPathWriter::finish(bool hasRoot) {
    writeEnd(out_, hasRoot);
    open_.clear();
    names_.clear();
    clearAttributes();
}

void OpenPathWriter::clearAttributes() {
    attributes_.clear();
    attributeText_.clear();
}

void OpenPathWriter::closeLast() {
    const OpenElement& e = open_.back();
    if (e.started) {
        writeEndTag(out_, e);
    } else {
        writeStartTag(out_, e, true);
        clearAttributes();
    }
    // The innermost name is last in names_, so the cut removes it alone: RootRow is cut at 4 when
    // Row closes. It comes before pop_back, which ends the reference e.
    names_.resize(e.nameOffset);
    open_.pop_back();
}

// Closes everything deeper first, so that what follows lands inside this element: with three open,
// index 0 closes two.
void OpenPathWriter::enter(std::size_t index) {
    while (open_.size() > index + 1) closeLast();
    OpenElement& e = open_[index];
    if (e.started) return;
    writeStartTag(out_, e, false);
    clearAttributes();
    e.started = true;
}

void OpenPathWriter::push(std::uint32_t id, std::string_view name) {
    open_.push_back({id, names_.size(), name.size(), false});
    names_.append(name);
}

void OpenPathWriter::appendText(std::string_view utf8) { xmltext::appendEscaped(out_, utf8, false); }
