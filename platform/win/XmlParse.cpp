/*
 * Text is vetted for size and nesting before TinyXML parses it, and a refusal ends in the same
 * state as a parse error. Loading a file reads it into a local string with its line ends
 * normalised, then hands that string to the same vetted parse, so both entry points share one set
 * of checks.
 */
#include "platform/win/XmlParse.h"

#include "platform/win/InputLimits.h"
#include "platform/win/RegularFile.h"

namespace kavo {

namespace {

// Leaves the document as a failed Parse leaves it: empty, with its error set.
void Refuse(TiXmlDocument& document, int error, TiXmlEncoding encoding)
{
    document.Clear();
    // SetError keeps the first error it is given, so an error left from earlier use must go first
    // or the new code would be dropped.
    document.ClearError();
    document.SetError(error, nullptr, nullptr, encoding);
}

XmlTextEncoding ShapeEncoding(TiXmlEncoding encoding)
{
    switch (encoding) {
    case TIXML_ENCODING_UTF8:
        return XmlTextEncoding::Utf8;
    case TIXML_ENCODING_LEGACY:
        return XmlTextEncoding::Legacy;
    case TIXML_ENCODING_UNKNOWN:
        break;
    }
    return XmlTextEncoding::Unknown;
}

} // namespace

bool ParseXml(TiXmlDocument& document, const char* text, TiXmlEncoding encoding, std::string* problem,
              std::size_t maxBytes)
{
    // Stands for null text, where the short circuit skips the shape check that would otherwise
    // give the reason.
    std::string why = "there is no text";
    if (!text || !CheckXmlShape(text, &why, maxBytes, ShapeEncoding(encoding))) {
        Refuse(document, TiXmlBase::TIXML_ERROR, encoding);
        if (problem)
            *problem = why;
        return false;
    }
    document.Parse(text, nullptr, encoding);
    if (!document.Error())
        return true;
    if (problem) {
        *problem = document.ErrorDesc();
        // Rows count from 1; 0 means TinyXML recorded no position.
        if (document.ErrorRow() > 0)
            *problem += " at line " + std::to_string(document.ErrorRow());
    }
    return false;
}

bool ReadXmlFileBytes(const std::filesystem::path& path, std::string& text, std::string* problem,
                      std::size_t maxBytes)
{
    std::string raw;
    if (!ReadRegularFile(path, raw, maxBytes, problem))
        return false;
    // Cleared only after a successful read, so a failure leaves the caller's text as it was.
    text.clear();
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // "a\r\nb\rc" becomes "a\nb\nc"; a final '\r' has no successor to test.
        if (raw[i] == '\r') {
            text += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
        } else {
            text += raw[i];
        }
    }
    return true;
}

bool LoadXmlFile(TiXmlDocument& document, const std::filesystem::path& path, TiXmlEncoding encoding,
                 std::string* problem, std::size_t maxBytes)
{
    std::string text;
    if (!ReadXmlFileBytes(path, text, problem, maxBytes)) {
        Refuse(document, TiXmlBase::TIXML_ERROR_OPENING_FILE, encoding);
        return false;
    }
    return ParseXml(document, text.c_str(), encoding, problem, maxBytes);
}

} // namespace kavo
