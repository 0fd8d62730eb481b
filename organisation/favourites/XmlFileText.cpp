/*
 * Converts narrow paths and leading numbers, reads an XML file's bytes and prints a document into
 * memory.
 */
#include "organisation/favourites/XmlFileText.h"

#include "platform/win/CString.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kavo {

int XmlLeadingInt(const char* text)
{
    long long value = 0;
    bool negative = false;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Stops long before value itself can overflow: 99999999999 ends after ten digits and
        // becomes INT_MAX. The limit is one above INT_MAX so that -2147483648 still comes out
        // exact.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::filesystem::path XmlFilePath(const char* path)
{
    return kavo::NativePath(CString(kavo::ToWide(path)));
}

bool ReadXmlFileText(const char* path, std::string& text, std::size_t maxBytes)
{
    return ReadXmlFileBytes(XmlFilePath(path), text, nullptr, maxBytes);
}

bool PrintXmlDocument(const TiXmlDocument& document, std::string& bytes)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (!stream)
        return false;
    const bool printed = document.SaveFile(stream);
    // The buffer and its size are final only once the stream is closed, so the bytes are taken
    // after this.
    const bool closed = std::fclose(stream) == 0;
    if (buffer)
        bytes.assign(buffer, size);
    // open_memstream allocates the buffer and leaves freeing it to the caller.
    std::free(buffer);
    return printed && closed;
}

} // namespace kavo
