#pragma once
// The three diagnostics every part of the system uses; all write to standard error.
#include <string_view>

#include "common/ComError.h"
#include "common/ParseError.h"

void reportComError(const ComError& error);
void reportParseError(const ParseError& error);
void reportBufferOverflow(std::string_view qualifiedName);
