#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

// Makes a folder the current one for the object's life, then restores the
// one before.
class CurrentFolder
{
public:
    explicit CurrentFolder(const std::string& folder)
    {
        char old[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, old);
        m_old = old;
        EXPECT_TRUE(SetCurrentDirectoryA(folder.c_str())) << folder;
    }
    ~CurrentFolder() { SetCurrentDirectoryA(m_old.c_str()); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::string m_old;
};
