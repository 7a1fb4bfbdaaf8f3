// SPDX-License-Identifier: Apache-2.0
#include "xml/XmlTreeCursor.h"

bool XmlTreeCursor::toFirstChild() {
    const XmlNode child = node_.firstElementChild();
    if (!child) return false;
    node_ = child;
    return true;
}

bool XmlTreeCursor::toNextSibling() {
    const XmlNode sibling = node_.nextElementSibling();
    if (sibling) {
        node_ = sibling;
        return true;
    }
    // With no sibling left the cursor climbs to the parent, so the caller's next toNextSibling
    // goes on from there.
    node_ = node_.parent();
    return false;
}
