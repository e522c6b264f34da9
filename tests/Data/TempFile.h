#pragma once
#include <cstdint>
#include <string>

// A file path in the temporary folder, unique to this process and name;
// the file is deleted when the object goes.
class TempFile
{
public:
    explicit TempFile(const std::string& name);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const char* Path() const { return m_path.c_str(); }
    void Write(const std::string& bytes) const;
    std::string Read() const;
    bool Exists() const;
    void Remove() const;

private:
    std::string m_path;
};
