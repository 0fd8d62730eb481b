#pragma once

#include "schemes/SchemeList.h"
#include "tvwall/TNLProtocolBase.h"

// Windows of a VMS-operate layout, and the screen flags it carries.
inline constexpr int kVmsOperateWindows = 64;
inline constexpr int kVmsOperateScreens = 64;
// The flag character of a screen meant by the message.
inline constexpr char kVmsScreenFlag = 1;

// What a VMS-operate message asks of its screens.
enum VmsSendType : int
{
    VMS_SEND_ALARM_LINK = 0,
    VMS_SEND_REPLACE = 1,
    VMS_SEND_ADD_ROUND = 2,
    VMS_SEND_QUERY = 3,
    VMS_SEND_TALK_STARTED = 6,
    VMS_SEND_TALK_STOPPED = 7,
};

// One channel of a window's rotation; reference-counted.
class XMLProtocalChannel : public AX_IAddRefAble
{
public:
    XMLProtocalChannel();

    void SetDeviceId(const char* text);
    void SetChlTitle(const char* text);

    int id = 0;
    int subStream = 0;
    int timeSpan = 0;
    int presetPos = 0;
    char deviceId[32] = {};
    int no = -1;
    int devType = 0;
    char chlTitle[64] = {};
};

// One window of the layout with its channels (one reference each).
class XMLProtocalWindow
{
public:
    explicit XMLProtocalWindow(int index);
    XMLProtocalWindow(const XMLProtocalWindow&) = delete;
    XMLProtocalWindow& operator=(const XMLProtocalWindow&) = delete;
    ~XMLProtocalWindow();

    XMLProtocalChannel* AddChannel(int id, int subStream, int timeSpan, int presetPos, int devType);
    XMLProtocalChannel* GetFirstChannel() { return m_Channels.GetFirst(); }
    XMLProtocalChannel* GetNextChannel() { return m_Channels.GetNext(); }
    void RemoveAllChannels() { m_Channels.Clear(); }
    long GetChannelCount() const { return m_Channels.Count(); }

    // 0-based (window number - 1).
    int index;

private:
    CSchemeList<XMLProtocalChannel> m_Channels;
};

// The operation on the screens of a VMS (CmdType 1500): the flagged screens,
// the layout's windows with their channels, or a notice without windows.
class CTNLVMSOperate : public CTNLProtocolBase
{
public:
    CTNLVMSOperate();
    ~CTNLVMSOperate() override;

    // Above 64: -1, nothing changes. Else WindowNum = n and the missing
    // windows 0 to n-1 are created: 0.
    int SetWindowNum(int n);
    // Flags (or clears) the screen of that index (0 to 62 survive a Build).
    void SetScreenFlag(int screenIndex, bool flagged);
    bool IsScreenFlagged(int screenIndex) const;
    const char* GetErrorText() const { return m_szError; }

    int WindowNum = 0;
    int SendType = 0;
    int Alarm = 0;
    char ChannelIndex[kVmsOperateScreens];
    XMLProtocalWindow* m_Windows[kVmsOperateWindows] = {};
    char AlarmId[256] = {};

protected:
    void BuildBody(TiXmlElement* tunnel) override;
    void ParseBody(TiXmlElement* tunnel) override;

private:
    // Reads the windows of "LinkCfg"; a missing required attribute ends the
    // read and is named in the error text.
    void ParseWindows(TiXmlElement* link);

    char m_szError[256] = {};
};
