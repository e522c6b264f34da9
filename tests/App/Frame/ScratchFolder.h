/*
 * Gives a test a per-process folder under the system's temporary folder. The constructor clears
 * any leftover of the same name and creates the folder, File and Write build paths inside it, and
 * the destructor deletes it again.
 */
#pragma once
#include <windows.h>

#include <fstream>
#include <string>

// A fresh folder below the temporary folder, removed with its files.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name)
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id in the name keeps concurrent test processes apart, e.g. "qz-links-4321".
        m_path = std::string(temp) + name + "-" + std::to_string(GetCurrentProcessId());
        // Clears what an earlier run with the same process id left behind before creating the
        // folder.
        Remove();
        CreateDirectoryA(m_path.c_str(), nullptr);
    }
    ~ScratchFolder() { Remove(); }

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "\\" + name; }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        // Binary mode writes the bytes as given, with no newline translation. The temporary stream
        // is closed before the path is returned.
        std::ofstream(File(name), std::ios::binary) << bytes;
        return File(name);
    }

private:
    // Deletes the files directly inside the folder and then the folder itself. Subfolders are not
    // descended into, and RemoveDirectoryA removes only empty folders, so a subfolder goes only if
    // it is already empty.
    void Remove() const
    {
        std::string pattern = m_path + "\\*";
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(pattern.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE)
        {
            do
            {
                std::string name = found.cFileName;
                if (name == "." || name == "..")
                    continue;
                std::string path = m_path + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveDirectoryA(path.c_str());
                else
                    DeleteFileA(path.c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(m_path.c_str());
    }

    std::string m_path;
};
