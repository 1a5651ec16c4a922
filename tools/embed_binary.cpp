// Writes a header and a source file that embed files as byte arrays, in the
// same form as the framework's binary data: for each file `name.ext` a
// `const char* name_ext` and `const int name_extSize`, plus lookup by name.
//
// usage: embed_binary <header> <source> <namespace> <file>...

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The symbol is both the C++ identifier and the lookup key, so input files need base names that
// still differ after the replacement: "art/page-1.png" and "page_1.png" would both become
// page_1_png and be defined twice.
std::string symbolFor (const std::string& path)
{
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept.
    auto name = path.substr (path.find_last_of ("/\\") + 1);
    for (auto& ch : name)
        if (! std::isalnum ((unsigned char) ch))
            ch = '_';
    return name;
}

std::string originalName (const std::string& path) { return path.substr (path.find_last_of ("/\\") + 1); }
} // namespace

int main (int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf (stderr, "usage: %s <header> <source> <namespace> <file>...\n", argv[0]);
        return 2;
    }
    const std::string ns = argv[3];
    std::vector<std::string> files (argv + 4, argv + argc);

    std::ofstream source (argv[2]);
    std::string declarations;
    const std::string headerPath = argv[1];
    // Only the header's base name is included, so the compiler must find it beside the source or
    // on its include path. The lookup below takes the Size constants from it.
    source << "#include \"" << headerPath.substr (headerPath.find_last_of ("/\\") + 1) << "\"\n#include <cstring>\n\nnamespace " << ns << "\n{\n";
    for (const auto& file : files)
    {
        std::ifstream in (file, std::ios::binary);
        if (! in)
        {
            std::fprintf (stderr, "cannot read %s\n", file.c_str());
            return 1;
        }
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        const auto symbol = symbolFor (file);
        source << "static const unsigned char " << symbol << "_data[] = {";
        for (size_t i = 0; i < bytes.size(); ++i)
            source << (i % 32 == 0 ? "\n" : "") << (int) bytes[i] << ",";
        // The closing 0 keeps the array valid for an empty file and terminates text. Size leaves
        // it out: a 3-byte file gives 4 elements and a Size of 3.
        source << "0 };\nconst char* " << symbol << " = (const char*) " << symbol << "_data;\n\n";
        declarations += "extern const char* " + symbol + ";\nconstexpr int " + symbol + "Size = " + std::to_string (bytes.size()) + ";\n";
    }

    // Both lists follow the argument order, so one index names the same file in each.
    source << "const char* namedResourceList[] = {";
    for (const auto& file : files)
        source << "\n    \"" << symbolFor (file) << "\",";
    source << "\n};\n\nconst char* originalFilenames[] = {";
    for (const auto& file : files)
        source << "\n    \"" << originalName (file) << "\",";
    source << "\n};\n\nconst char* getNamedResource (const char* name, int& size)\n{\n";
    for (const auto& file : files)
    {
        const auto symbol = symbolFor (file);
        // Lookup matches the symbol, not the file name: "logo_png" is found, "logo.png" yields
        // nullptr and size 0.
        source << "    if (std::strcmp (name, \"" << symbol << "\") == 0) { size = " << symbol << "Size; return " << symbol << "; }\n";
    }
    source << "    size = 0;\n    return nullptr;\n}\n} // namespace " << ns << "\n";

    // Opened only after every input was read, so an unreadable file leaves an existing header
    // untouched.
    std::ofstream rewritten (argv[1]);
    rewritten << "#pragma once\n\nnamespace " << ns << "\n{\n" << declarations
              << "constexpr int namedResourceListSize = " << files.size() << ";\n"
              << "extern const char* namedResourceList[];\nextern const char* originalFilenames[];\n"
              << "const char* getNamedResource (const char* resourceName, int& dataSizeInBytes);\n} // namespace " << ns << "\n";
    return rewritten ? 0 : 1;
}
