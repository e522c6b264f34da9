// Assembles the asset project from fragments, and the text database:
//   ProjectTool project OUT FRAGMENT...   groups of all fragments, in order
//   ProjectTool texts SOURCE OUT          "table NAME LANG..." then "ID | text | text"
// An entry name given twice within one asset type is an error.
#include "ContentError.h"
#include "Data/Database.h"
#include "Data/FileStream.h"
#include "Data/SimpleTable.h"
#include "Data/XML.h"
#include "SourceReader.h"

#include <cstdio>
#include <map>
#include <set>

using namespace Content;
using QZ::Strings::XMLElement;

namespace
{
// Copies each fragment's AssetGroup children into one AssetProject, in fragment order. Groups are
// not merged, so two fragments with the same group type give two groups.
void Assemble(const std::string& out, const std::vector<std::string>& fragments)
{
    auto* project = new XMLElement("AssetProject");
    XML result;
    result.InsertElement(project);
    // Entry names seen so far for each asset type, across all fragments, so a name repeated in
    // another fragment is also an error.
    std::map<std::string, std::set<std::string>> names;
    for (const std::string& path : fragments)
    {
        XML fragment;
        if (!fragment.Load(path))
            throw ContentError(path + ": not a readable XML document");
        XMLElement* source = fragment.FindElement("AssetProject");
        if (!source)
            throw ContentError(path + ": no AssetProject element");
        for (QZ::Strings::XMLElementIterator group(source->FirstChild()); group.Element(); group = group.Next())
        {
            // Other children of a fragment's AssetProject are left out of the result.
            if (group->Type() != "AssetGroup")
                continue;
            const std::string type = group->Attribute("Type");
            for (QZ::Strings::XMLElementIterator entry(group->FirstChild()); entry.Element(); entry = entry.Next())
                if (!names[type].insert(entry->Attribute("Name")).second)
                    throw ContentError(path + ": the " + type + " '" + entry->Attribute("Name") + "' is given twice");
            project->AddChild(group->Clone(true));
        }
    }
    if (!result.Save(out))
        throw ContentError(out + ": cannot write the project");
}

// Texts are kept as UTF-8 in the source and as 8-bit Latin-1 in the database.
std::string ToLatin1(const SourceReader& source, const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80)
            result += char(byte);
        else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < text.size()
                 && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
            result += char(((byte & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        else
            source.Fail("a text holds a character outside Latin-1");
    }
    return result;
}

std::string Trim(const std::string& text)
{
    // Only blanks are trimmed, not tabs.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void BuildTexts(const std::string& sourcePath, const std::string& out)
{
    SourceReader source = SourceReader::FromFile(sourcePath);
    QZ::Database::Database database;
    QZ::Database::SimpleTable* table = nullptr;
    std::vector<int32_t> languages;
    uint32_t nextId = 0;
    std::vector<std::string> words;
    while (source.NextDirective(words))
    {
        // Each "table" line starts a new table and resets the languages and the id count, so ids
        // restart at 0 in each table.
        if (words[0] == "table")
        {
            if (words.size() < 3)
                source.Fail("expected 'table NAME LANGUAGE...'");
            table = new QZ::Database::SimpleTable();
            database.AddTable(words[1], table);
            languages.clear();
            nextId = 0;
            for (size_t i = 2; i < words.size(); ++i)
            {
                // Each language word must be a number from 1 to 0xFFFF and becomes one column, in
                // the order given.
                languages.push_back(int32_t(ParseNumber(source, words[i], 1, 0xFFFF)));
                table->AddColumn(languages.back(), -1);
            }
            continue;
        }
        if (!table)
            source.Fail("texts come after a 'table' line");
        std::string line;
        // The directive's words are joined with single blanks to recover the line, which is then
        // split at each '|'.
        for (const std::string& w : words)
            line += (line.empty() ? "" : " ") + w;
        std::vector<std::string> parts;
        size_t start = 0, bar;
        while ((bar = line.find('|', start)) != std::string::npos)
        {
            parts.push_back(Trim(line.substr(start, bar - start)));
            start = bar + 1;
        }
        parts.push_back(Trim(line.substr(start)));
        // With two languages a line must be "ID | text | text", which gives three parts.
        if (parts.size() != languages.size() + 1)
            source.Fail("a text line is 'ID | text' with one text per language");
        const uint32_t id = uint32_t(ParseNumber(source, parts[0], 0, 9999));
        // Ids must run 0, 1, 2 and so on in the file's order, and none may exceed 9999.
        if (id != nextId++)
            source.Fail("text ids count up from 0 without gaps");
        for (size_t i = 0; i < languages.size(); ++i)
            table->SetText(id, ToLatin1(source, parts[i + 1]), languages[i]);
    }
    QZ::IO::FileStream stream(out.c_str(), 2);
    if (!stream.IsGood())
        throw ContentError(out + ": cannot create the file");
    database.Save(stream);
    stream.Close();
}
}

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try
    {
        // "project" needs an output and at least one fragment; "texts" takes exactly one source
        // and one output.
        if (args.size() >= 3 && args[0] == "project")
            Assemble(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
        else if (args.size() == 3 && args[0] == "texts")
            BuildTexts(args[1], args[2]);
        else
        {
            std::fprintf(stderr, "usage: ProjectTool project OUT FRAGMENT...\n       ProjectTool texts SOURCE OUT\n");
            return 2;
        }
    }
    catch (const ContentError& error)
    {
        // A ContentError from either command ends the tool with code 1, while a usage error
        // returns 2.
        std::fprintf(stderr, "ProjectTool: error: %s\n", error.what());
        return 1;
    }
    return 0;
}
