#pragma once
#include "Util/ICloneAble.h"

#include <map>
#include <string>

// Creates objects from class names. Classes register a create function under
// their name, usually from a static registrar object before the program entry.
class CCloneFactory
{
public:
    // Returns a new object owned by the caller.
    using CreateFunction = ICloneAble* (*)();

    // The process-wide factory of game states.
    static CCloneFactory& Instance();

    // False, keeping the earlier entry, when the name is taken and overwrite is
    // false; false for a null create function.
    bool Register(const std::string& name, CreateFunction create, bool overwrite);

    // A new object named after the request; null when the name is not
    // registered or its create function gave nothing.
    ICloneAble* Create(const std::string& name) const;

private:
    std::map<std::string, CreateFunction> m_createFunctions;
};
