// Every text the alarm editors show in their lists and boxes reads in both
// shipped languages: an entry in English.ini, and in Chinese.ini one written
// in Chinese, so that a Chinese screen shows none of them in English.

#include "platform/win/CString.h"
#include "platform/win/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

CString Entry(const char* language, const wchar_t* key)
{
    const std::string path = std::string(std::getenv("KAVO_BIN_DIR")) + "/Language/" + language + ".ini";
    wchar_t value[300] = {};
    GetPrivateProfileStringW(L"String", key, L"", value, 300, CString(path.c_str()));
    return value;
}

bool HasChinese(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] >= 0x2E80)
            return true;
    return false;
}

// The task editor, the plan editor, the linkage editor with its pages and
// the iDms kind chooser; the captions of their dialog templates are read by
// the shell's own walk of the resources.
const wchar_t* const kEditorTexts[] = {
    L"System Prompt",
    // task editor
    L"NO.", L"Device", L"Channel", L"Detect", L"Lose", L"Cover", L"External", L"Subzone", L"Please select device",
    L"Alarmtask is running!", L"Are you sure to delete the task?", L"Do you save this alarmtask?",
    L"The alarmtask name is too long!", L"This alarmtask exists!", L"The Channel is exist!",
    L"please select one channel to remove!",
    // plan editor
    L"AlarmTaskName", L"StartTime", L"Endtime", L"Project", L"Please select one alarm area", L"Alarmplan is running!",
    L"Are you sure to delete the plan?", L"Do you save this alarmplan?", L"The alarmplan name is not correct!",
    L"This alarmplan exists!", L"Endtime must be more than Starttime!",
    // linkage editor, its pages and the global settings
    L"Do you save the contents?", L"RelateChannel can't more than 4", L"ReChannel Info is error!",
    L"The TvWall is not exists!",
    // iDms kind chooser
    L"AlarmType", L"choice", L"Disconnect",
};

TEST(AlarmEditorTexts, EveryTextReadsInEnglishAndInChinese)
{
    for (const wchar_t* key : kEditorTexts) {
        SCOPED_TRACE(CStringA(key).GetString());
        EXPECT_FALSE(Entry("English", key).IsEmpty()) << "res/Language/English.ini lacks it";
        EXPECT_TRUE(HasChinese(Entry("Chinese", key))) << "res/Language/Chinese.ini lacks it in Chinese";
    }
}

} // namespace
