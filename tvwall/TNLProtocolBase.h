#pragma once

#include "core/roles/RoutedWindows.h"
#include "organisation/model/AddRefAble.h"

#include <string>

class TiXmlElement;

// Command types of the Tunnel messages.
inline constexpr int TUNNEL_CMD_ALARM = 1001;
inline constexpr int TUNNEL_CMD_ALARM_VERIFY = 1002;
inline constexpr int TUNNEL_CMD_VMS_OPERATE = 1500;

// A "Tunnel" message: an XML text whose root "Tunnel" starts with "CmdType".
// Build prints the members into an owned text; Parse reads them back from a
// received one. Texts are carried byte for byte (ANSI code page under the
// UTF-8 declaration). Interface thread only.
class CTNLProtocolBase : public AX_IAddRefAble, public ITunnelMessage
{
public:
    CTNLProtocolBase() = default;
    CTNLProtocolBase(const CTNLProtocolBase&) = delete;
    CTNLProtocolBase& operator=(const CTNLProtocolBase&) = delete;
    ~CTNLProtocolBase() override;

    // true when the printed text is in the buffer; false (no text, size 0)
    // when memory ran out.
    virtual bool Build();
    // false only when the text holds no top-level "Tunnel"; other defects
    // leave defaults in the affected members.
    bool Parse(const char* text) override;
    int GetCmdType() const override { return m_nCmdType; }

    // The text of the last Build, "" before any; never null.
    const char* GetText() const { return m_pText ? m_pText : ""; }
    // Capacity of the text buffer in bytes (not the text's length).
    int GetTextSize() const { return m_nTextSize; }

    int m_nCmdType = 0;

protected:
    // The type's own elements after "CmdType", and their reading.
    virtual void BuildBody(TiXmlElement* tunnel);
    virtual void ParseBody(TiXmlElement* tunnel);

private:
    bool PrintInto(const std::string& text);
    void FreeText();

    char* m_pText = nullptr;
    int m_nTextSize = 0;
};

// The command type of a Tunnel text: 0 when it has no "Tunnel" or no number
// in "CmdType".
int GetTunnelCmdType(const char* text);
