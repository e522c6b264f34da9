// The "Tessary V2" viewer that plays the game along a route:
// PlayDriver <Tallowmere.exe> <route file> <screenshot folder>
#include "Playthrough.h"
#include "Route.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    // Exit code 2 is for bad arguments, an unreadable route or an unusable screenshot folder; 1 is
    // for a failed step or bad log lines; 0 is for success.
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: PlayDriver <program> <route> <screenshot folder>\n");
        return 2;
    }
    std::vector<RouteStep> steps;
    std::string error;
    if (!ReadRoute(argv[2], steps, error))
    {
        std::fprintf(stderr, "PlayDriver: %s\n", error.c_str());
        return 2;
    }
    std::error_code failure;
    std::filesystem::create_directories(argv[3], failure);
    if (failure)
    {
        std::fprintf(stderr, "PlayDriver: cannot create %s: %s\n", argv[3], failure.message().c_str());
        return 2;
    }
    const std::string route = argv[2];
    // Input scripts are looked up beside the route file, or in the current folder when the route
    // path has no folder.
    const size_t slash = route.find_last_of("\\/");
    Playthrough playthrough(argv[1], slash == std::string::npos ? "." : route.substr(0, slash), argv[3]);
    const bool played = playthrough.Run(steps, error);
    const std::vector<std::string> bad = playthrough.BadLines();
    // The bad log lines are printed even when a step failed, ahead of that step's error.
    for (const std::string& line : bad)
        std::fprintf(stderr, "PlayDriver: log line: %s\n", line.c_str());
    if (!played)
    {
        std::fprintf(stderr, "PlayDriver: %s\n", error.c_str());
        return 1;
    }
    if (!bad.empty())
        return 1;
    std::printf("PlayDriver: the route was played; screenshots in %s\n", argv[3]);
    return 0;
}
