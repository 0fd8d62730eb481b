#pragma once

// CLocalFSearchBmp: the local recordings page's skin. Creates the page's
// skinned buttons, labels, combo boxes and position slider from
// "lfSearch_config.ini" and keeps them.

#include "res/resource.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/StaticEx.h"
#include "toolkit/xSkinButton.h"

#include <array>

enum LocalFileControlId : UINT
{
    IDC_LF_PLAY = 145,
    IDC_LF_VIDEO = IDC_LOCALFILE_VIDEO,
    IDC_LF_FRAME_BACK = 1036,
    IDC_LF_SNAPSHOT = 1082,
    IDC_LF_START_DATE = IDC_LOCALFILE_START_DATE,
    IDC_LF_END_DATE = IDC_LOCALFILE_END_DATE,
    IDC_LF_SLOW = 1106,
    IDC_LF_TREE = IDC_LOCALFILE_TREE,
    IDC_LF_LIST = IDC_LOCALFILE_LIST,
    IDC_LF_STOP = 1225,
    IDC_LF_FAST = 1226,
    IDC_LF_FRAME_FORWARD = 1227,
    IDC_LF_KIND = 1228,
    IDC_LF_SEARCH = 1229,
    IDC_LF_USER = 1230,
    IDC_LF_SLIDER = 1231,
    IDC_LF_DELETE = 1232,
    IDC_LF_START_TIME = IDC_LOCALFILE_START_TIME,
    IDC_LF_END_TIME = IDC_LOCALFILE_END_TIME,
    IDC_LF_PAUSE = 1237,
    IDC_LF_TREE_TEXT = 1240,
    IDC_LF_TREE_SEARCH = 1241,
    IDC_LF_MUTE = 1242,
    IDC_LF_OPEN_FILE = 1243,
    IDC_LF_PLAY_ALL = 1245,
    IDC_LF_ZOOM = 1279,
    ID_LF_DELETE_FILE = ID_LOCALFILE_DELETE,
    ID_LF_TO_AVI = ID_LOCALFILE_TO_AVI,
};

class CLocalFSearchBmp : public CLoadBmp
{
public:
    // The skinned buttons, in the order of the skin file's table.
    enum Button : int
    {
        BTN_OPEN_FILE,
        BTN_MUTE,
        BTN_SNAPSHOT,
        BTN_TREE_SEARCH,
        BTN_PAUSE,
        BTN_PLAY,
        BTN_PLAY_ALL,
        BTN_FAST,
        BTN_SLOW,
        BTN_FRAME_BACK,
        BTN_FRAME_FORWARD,
        BTN_STOP,
        BTN_DELETE,
        BTN_SEARCH,
        BTN_ZOOM,
        BTN_COUNT,
    };
    struct tagButtonRow
    {
        const wchar_t* name;
        UINT id;
        const wchar_t* caption;     // shown on the face, or null (a tool tip from the skin file)
    };
    static const std::array<tagButtonRow, BTN_COUNT> kButtons;

    static constexpr COLORREF kCaptionColour = 0xB3B3B3;
    static constexpr COLORREF kLabelColour = 0xA0A0A0;
    static constexpr COLORREF kPlayBackColour = 0x1B1B1B;
    static constexpr COLORREF kPlayInfoColour = 0xFFD800;

    void LoadControls() override;

    std::array<CxSkinButton, BTN_COUNT> m_Buttons;
    CStaticEx m_PlayBackground;
    CStaticEx m_PlayInfo;
    std::array<CStaticEx, 4> m_Labels;     // StartTime, EndTime, FileType, User
    CSkinCbx m_KindCombo;
    CSkinCbx m_UserCombo;
    CSkinCbx m_TreeSearchCombo;
    CSkinSlider m_PosSlider;

private:
    void MakeCombo(LPCTSTR name, UINT id, int listOnly, CSkinCbx& combo);
};
