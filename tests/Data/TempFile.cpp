/*
 * Implements TempFile, a file path in the system temporary folder made from the process id and a
 * given name. The file is removed at construction and again at destruction. Write, Read and Exists
 * work directly on that path.
 */
#include "TempFile.h"

#include <windows.h>

#include <fstream>
#include <iterator>

TempFile::TempFile(const std::string& name)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // GetTempPathA returns the folder with a trailing backslash, so the name can be appended
    // directly. The process id keeps runs in parallel apart.
    m_path = std::string(folder) + "qz_io_" + std::to_string(GetCurrentProcessId()) + "_" + name;
    // Deletes any file left at this path, so each object starts without one. A failed delete is
    // ignored.
    Remove();
}

TempFile::~TempFile()
{
    Remove();
}

void TempFile::Write(const std::string& bytes) const
{
    // Binary mode with truncation, so the file holds exactly the given bytes.
    std::ofstream file(m_path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempFile::Read() const
{
    std::ifstream file(m_path, std::ios::binary);
    // Reads the whole file. A missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool TempFile::Exists() const
{
    return GetFileAttributesA(m_path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TempFile::Remove() const
{
    DeleteFileA(m_path.c_str());
}
