#pragma once
#include "Data/XML.h"

#include <string>

// A compact text of a tree for comparisons: type, " name=value" per
// attribute (decoded), "{content}", "!" for CDATA and "(children, ...)".
std::string Shape(const QZ::Strings::XMLElement& element);
// The shapes of a document's top-level elements joined by " | ".
std::string Shape(const XML& document);
