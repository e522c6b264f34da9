#pragma once
#include <stdexcept>
#include <string>

namespace Content
{
// A fault in a content source, with the place it was found ("file:line: what").
class ContentError : public std::runtime_error
{
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};
}
