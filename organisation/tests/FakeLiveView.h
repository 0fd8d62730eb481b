/*
 * Answers questions about windows from public fields that a test sets beforehand, and keeps what
 * it is told to do in `selections`, `talks` and `popupHides` for the test to read afterwards.
 * SelectWnd also changes what GetSelectedWnd returns next; the other answers stay as the test set
 * them.
 */
#pragma once

#include "core/roles/DeviceTreeTargets.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// The live view as the device tree sees it: a layout of `count` panes whose
// handles are 100 + index, the selected window, and task windows by index.
class CFakeLiveView : public IManageDlgTreeTarget
{
public:
    int selected = 0;
    int count = 4;
    int firstVisible = 0;
    bool fullScreen = false;
    std::map<int, int> modes;            // pane index -> mode
    std::vector<int> selections;
    int talkState = 0;
    std::vector<std::pair<std::string, int>> talks;
    int popupHides = 0;
    int windowAtPoint = -1;
    int channelWnd = 0;

    static int Pane(int index) { return 100 + index; }

    int GetSelectedWnd() const override { return selected; }
    int GetLayoutWndCount() const override { return count; }
    bool IsFullScreen() const override { return fullScreen; }
    int GetFirstVisibleWnd() override { return firstVisible; }
    void SelectWnd(int index) override
    {
        selected = index;
        selections.push_back(index);
    }
    int GetWndAtPoint(POINT) override { return windowAtPoint; }
    int FindChannelWnd(const char*, int) override { return channelWnd; }
    // An index from 0 to 99 has a handle whatever `count` is: index 7 gives 107 even with four
    // panes, while -1 and 100 give 0.
    int GetWndHandle(int index) override { return index >= 0 && index < 100 ? Pane(index) : 0; }
    int GetWndMode(int pane) override
    {
        // Turns the handle back into its index, so 103 looks up key 3; a pane without an entry has
        // mode 0.
        auto it = modes.find(pane - 100);
        return it == modes.end() ? 0 : it->second;
    }
    int GetVoiceTalkState(const char*, int) override { return talkState; }
    void ToggleVoiceTalk(const char* deviceId, int channel, int) override { talks.emplace_back(deviceId, channel); }
    void HidePopupWnd() override { ++popupHides; }
};
