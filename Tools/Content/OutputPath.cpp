/*
 * Joins a relative path under an output folder and creates its parent folders, so the caller can
 * open the result for writing. Empty paths, paths with a root or drive, and paths with a '..'
 * element are rejected.
 */
#include "OutputPath.h"
#include "ContentError.h"

#include <filesystem>

namespace Content
{
std::string OutputPath(const std::string& folder, const std::string& relative)
{
    const std::filesystem::path part(relative);
    bool safe = !relative.empty() && !part.has_root_name() && !part.has_root_directory();
    // Every path element is tested, so 'a/../b' fails as well as '../b'.
    for (const auto& piece : part)
        safe = safe && piece != "..";
    if (!safe)
        throw ContentError("'" + relative + "' is not a relative path inside the output folder");
    const std::filesystem::path full = std::filesystem::path(folder) / part;
    std::error_code error;
    // The error_code overload reports failure without throwing, and the message names the folder.
    // Folders that already exist are not an error.
    std::filesystem::create_directories(full.parent_path(), error);
    if (error)
        throw ContentError(full.parent_path().string() + ": cannot create the folder");
    return full.string();
}
}
