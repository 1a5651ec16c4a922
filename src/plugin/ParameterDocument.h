#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace tamborel
{
/** How deep a parameter document's elements may nest: the root, its PARAM
    elements and a few levels of whatever else a document carried along. The
    framework's parser and value tree recurse once per level (and do work in
    proportion to the depth at every level), so a document nested a hundred
    thousand levels deep would overflow the stack. */
constexpr int maximumParameterDocumentDepth = 16;

/** True when the bytes are well-formed UTF-8 (no overlong forms, surrogates
    or code points past U+10FFFF). The framework's strings take such bytes on
    trust and can read past their end on a broken sequence. */
bool isWellFormedUtf8 (const char* bytes, std::size_t numBytes) noexcept;

/** The XML document in a state block's or a preset file's bytes, read up to
    the first zero byte. Null, without parsing anything, for bytes that are not
    UTF-8, a DOCTYPE or ENTITY declaration (no entity is ever expanded),
    elements nested deeper than maximumParameterDocumentDepth, a processing
    instruction inside an element (the framework's parser never returns from
    one followed by text; the declaration before the root is fine) or markup
    the parser could read otherwise than the depth check does (a malformed
    tag, an entity other than the five named and real numeric ones); null as well for
    text that does not parse or an element that names one attribute twice
    (the value tree would keep both and write back only one). The root's tag
    is the caller's to check. */
std::unique_ptr<juce::XmlElement> parseParameterDocument (const char* bytes, std::size_t numBytes);
} // namespace tamborel
