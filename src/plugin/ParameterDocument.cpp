#include "ParameterDocument.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace tamborel
{
namespace
{
/** Bytes of a sequence that starts with `lead`, or 0 for a byte no sequence starts with. */
int sequenceLength (unsigned char lead) noexcept
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

/** Position just past `terminator` at or after `from`, or the end. */
std::size_t skipPast (std::string_view text, std::size_t from, std::string_view terminator) noexcept
{
    const auto found = text.find (terminator, from);
    return found == std::string_view::npos ? text.size() : found + terminator.size();
}

/** Reads a document's markup the way the framework's parser tokenises it and
    accepts only markup on which the two cannot differ: start tags made of a
    name and name="value" (or 'value') attributes, end tags, comments,
    character data, the five named entities and numeric ones for real
    characters, and processing instructions before the root. Whatever else
    the parser would meet (a malformed tag, any other entity), it reads in
    ways that can hide or reveal elements, so the document is refused, as it
    is when its nesting passes the limit (the parser recurses once per level)
    or a processing instruction stands inside an element (the parser steps
    back and forth over one followed by text for ever). */
class MarkupCheck
{
public:
    explicit MarkupCheck (std::string_view documentText) noexcept : text (documentText) {}

    bool isSafe() noexcept
    {
        while ((position = text.find_first_of ("<&", position)) != std::string_view::npos)
        {
            const auto rest = text.substr (position);
            if (rest[0] == '&')
            {
                if (! skipEntity())
                    return false;
            }
            else if (rest.starts_with ("<!--"))
                position = skipPast (text, position + 4, "-->");
            else if (rest.starts_with ("<![CDATA["))
                position = skipPast (text, position + 9, "]]>");
            else if (rest.starts_with ("<?"))
            {
                if (insideRoot)
                    return false;
                position = skipPast (text, position + 2, "?>");
            }
            else if (rest.starts_with ("</"))
            {
                // The parser ends an element at the first '>', whatever the name says.
                position = skipPast (text, position + 2, ">");
                depth = juce::jmax (0, depth - 1);
            }
            else if (! readStartTag())
                return false;
        }
        return true;
    }

private:
    static bool isNameCharacter (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    char at (std::size_t index) const noexcept { return index < text.size() ? text[index] : '\0'; }

    bool readName() noexcept
    {
        const auto start = position;
        while (isNameCharacter (at (position)))
            ++position;
        return position > start;
    }

    void skipSpaces() noexcept
    {
        while (isSpace (at (position)))
            ++position;
    }

    bool readStartTag() noexcept
    {
        ++position; // '<'
        if (! readName())
            return false;
        for (;;)
        {
            skipSpaces();
            if (at (position) == '/' && at (position + 1) == '>')
            {
                position += 2;
                insideRoot = true;
                return true;
            }
            if (at (position) == '>')
            {
                ++position;
                insideRoot = true;
                return ++depth <= maximumParameterDocumentDepth;
            }
            if (! readAttribute())
                return false;
        }
    }

    bool readAttribute() noexcept
    {
        if (! readName())
            return false;
        skipSpaces();
        if (at (position) != '=')
            return false;
        ++position;
        skipSpaces();
        const auto quote = at (position);
        if (quote != '"' && quote != '\'')
            return false;
        ++position;
        for (;;)
        {
            const auto c = at (position);
            if (c == '\0')
                return false;
            if (c == quote)
            {
                ++position;
                return true;
            }
            if (c == '&')
            {
                if (! skipEntity())
                    return false;
            }
            else
                ++position;
        }
    }

    /** A named entity of the five, or a numeric one for a character that is
        neither zero, a surrogate nor past U+10FFFF. */
    bool skipEntity() noexcept
    {
        const auto rest = text.substr (position);
        for (std::string_view named : { "&amp;", "&quot;", "&apos;", "&lt;", "&gt;" })
        {
            if (rest.starts_with (named))
            {
                position += named.size();
                return true;
            }
        }
        if (! rest.starts_with ("&#"))
            return false;

        const bool isHex = at (position + 2) == 'x' || at (position + 2) == 'X';
        auto index = position + (isHex ? 3 : 2);
        std::uint32_t code = 0;
        int digits = 0;
        for (;; ++index, ++digits)
        {
            const auto c = at (index);
            int value = -1;
            if (c >= '0' && c <= '9')
                value = c - '0';
            else if (isHex && c >= 'a' && c <= 'f')
                value = c - 'a' + 10;
            else if (isHex && c >= 'A' && c <= 'F')
                value = c - 'A' + 10;
            if (value < 0 || digits >= 7)
                break;
            code = code * (isHex ? 16u : 10u) + (std::uint32_t) value;
        }
        if (digits == 0 || at (index) != ';' || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        position = index + 1;
        return true;
    }

    std::string_view text;
    std::size_t position = 0;
    int depth = 0;
    bool insideRoot = false;
};

bool namesAnAttributeTwice (const juce::XmlElement& element)
{
    std::unordered_set<juce::String> names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (! names.insert (element.getAttributeName (i)).second)
            return true;
    for (const auto* child : element.getChildIterator())
        if (namesAnAttributeTwice (*child)) // as deep as the checked nesting allows
            return true;
    return false;
}
} // namespace

bool isWellFormedUtf8 (const char* bytes, std::size_t numBytes) noexcept
{
    const auto* data = reinterpret_cast<const unsigned char*> (bytes);
    std::size_t i = 0;
    while (i < numBytes)
    {
        const auto lead = data[i];
        const auto length = (std::size_t) sequenceLength (lead);
        if (length == 0 || i + length > numBytes)
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((data[i + k] & 0xc0) != 0x80)
                return false;
        // The second byte's range rules out overlong forms, surrogates and
        // code points past U+10FFFF.
        const auto second = length > 1 ? data[i + 1] : 0x80;
        if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f)
            || (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f))
            return false;
        i += length;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseParameterDocument (const char* bytes, std::size_t numBytes)
{
    if (bytes == nullptr)
        return {};
    const std::string_view text (bytes, strnlen (bytes, numBytes));

    if (! isWellFormedUtf8 (text.data(), text.size()))
        return {};
    const auto string = juce::String::fromUTF8 (text.data(), (int) text.size());
    if (string.containsIgnoreCase ("<!DOCTYPE") || string.containsIgnoreCase ("<!ENTITY"))
        return {};
    if (! MarkupCheck (text).isSafe())
        return {};

    auto document = juce::parseXML (string);
    if (document == nullptr || namesAnAttributeTwice (*document))
        return {};
    return document;
}
} // namespace tamborel
