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

/** Follows start and end tags the way the parser does (comments, character
    data and processing instructions hold no elements; a quoted attribute
    value may hold '>' and "/>") and reports nesting past the limit. */
bool nestsTooDeep (std::string_view text) noexcept
{
    int depth = 0;
    std::size_t i = 0;
    while ((i = text.find ('<', i)) != std::string_view::npos)
    {
        const auto rest = text.substr (i);
        if (rest.starts_with ("<!--"))
        {
            i = skipPast (text, i + 4, "-->");
            continue;
        }
        if (rest.starts_with ("<![CDATA["))
        {
            i = skipPast (text, i + 9, "]]>");
            continue;
        }
        if (rest.starts_with ("<?"))
        {
            i = skipPast (text, i + 2, "?>");
            continue;
        }

        const bool isEndTag = rest.starts_with ("</");
        char quote = 0;
        std::size_t end = i + 1;
        for (; end < text.size(); ++end)
        {
            const auto c = text[end];
            if (quote != 0)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
        }
        const bool isEmptyElement = ! isEndTag && end < text.size() && text[end - 1] == '/';

        if (isEndTag)
            depth = juce::jmax (0, depth - 1);
        else if (! isEmptyElement && ++depth > maximumParameterDocumentDepth)
            return true;
        i = end;
    }
    return false;
}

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
    if (nestsTooDeep (text))
        return {};

    auto document = juce::parseXML (string);
    if (document == nullptr || namesAnAttributeTwice (*document))
        return {};
    return document;
}
} // namespace tamborel
