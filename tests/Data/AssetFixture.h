#pragma once
#include <string>

// A small asset project with entries of every asset type, including the
// cases the loader has to sort out: names out of order and differing only
// in case, a duplicate name, empty and unknown groups.
const std::string& FixtureProject();
