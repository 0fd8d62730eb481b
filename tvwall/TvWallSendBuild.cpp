/*
 * Deals the task's window slots out to the screens in consecutive runs and copies the channels of
 * a run into a new message. SplitScreenShares sets the length of the runs, ReadScreenReceiver the
 * addressee and the title lookup the caption. The caller owns the returned messages and sends
 * them.
 */
#include "tvwall/TvWallSendBuild.h"

#include "schemes/SchemeTask.h"
#include "schemes/SchemeWindow.h"
#include "tvwall/TvWallRules.h"

#include <cstdio>

namespace {

constexpr int kMethodAddRound = 1;
constexpr int kMethodSynchro = 2;

} // namespace

std::vector<tagScreenOperation> BuildScreenOperations(CSchemeTask& task, const std::vector<TvWallScreen>& screens,
                                                      int method, int interval, const ChannelTitleLookup& title)
{
    std::vector<tagScreenOperation> operations;
    const std::vector<int> shares = SplitScreenShares(task.windows, static_cast<int>(screens.size()));
    int offset = 0;
    for (size_t s = 0; s < screens.size(); ++s) {
        const TvWallScreen& screen = screens[s];
        const int share = shares[s];
        if (share < 1)
            continue;
        // The run is used up before the receiver is checked, so a refused screen does not shift
        // the others. With 4 windows on 3 screens the shares are 2, 1, 1; if the second screen is
        // refused, slot 2 goes nowhere and the third screen still gets slot 3.
        const int first = offset;
        offset += share;
        tagScreenOperation out;
        if (!ReadScreenReceiver(screen.sid, &out.receiver)) {
            std::fprintf(stderr, "TV-wall screen \"%s\" not sent: its server id is not a number\n", screen.sid);
            continue;
        }
        auto operation = std::make_unique<CTNLVMSOperate>();
        operation->WindowNum = share;
        operation->SendType = method == kMethodSynchro ? VMS_SEND_REPLACE : method + 1;
        operation->Alarm = 0;
        operation->SetScreenFlag(screen.index, true);
        operation->SetWindowNum(share);
        for (int j = 0; j < share; ++j) {
            const int slot = first + j;
            // A slot beyond either table or without a window is passed over, while WindowNum keeps
            // the full share.
            if (j >= kVmsOperateWindows || slot >= kSchemeWindowSlots || !operation->m_Windows[j] ||
                !task.m_Windows[slot])
                continue;
            CSchemeWindow* source = task.m_Windows[slot];
            for (XMLChannel* c = source->GetFirstChannel(); c; c = source->GetNextChannel()) {
                const int timeSpan = method == kMethodAddRound ? interval : c->timeSpan;
                XMLProtocalChannel* sent =
                    operation->m_Windows[j]->AddChannel(c->id, c->subStream, timeSpan, c->presetPos, c->devType);
                sent->SetDeviceId(c->deviceId);
                sent->no = c->no;
                // Cut to 63 bytes; without a lookup function the title is empty.
                sent->SetChlTitle(title ? title(c->deviceId, c->no).substr(0, 63).c_str() : "");
            }
        }
        out.operation = std::move(operation);
        operations.push_back(std::move(out));
    }
    return operations;
}
