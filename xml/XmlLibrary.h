// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one setup of the XML library for the whole process: errors collected instead of
// printed, no network, local files only. Every part of the XML layer calls it before it
// first uses the library; a program calls it once at its start, before any thread.

namespace xmlsupport {

void initializeLibrary();

}  // namespace xmlsupport
