/*
 * Runs the control's methods on plain state, with no window involved: MarletDispatch finds the row
 * for an id, checks the arguments against the row's shape and calls its handler. Handlers alter
 * the state and note in the change record what must be laid out or repainted, which the caller
 * then carries out. Some address a pane by index, others by handle through the grid's IndexOf; a
 * pane that is not found changes nothing.
 */
#include "platform/marlet/MarletDispatch.h"

#include <algorithm>
#include <string_view>

#include "platform/marlet/StateIcons.h"

namespace {

struct tagCall
{
    tagMarletState& state;
    const tagMarletClient& client;
    const CMarletArgs& args;
    tagMarletChange& change;

    // Neither accessor checks the index; they rely on ArgsMatch having fixed the number and types
    // of the arguments.
    int Int(size_t i) const { return args[i].Int(); }
    const std::wstring& Text(size_t i) const { return args[i].Text(); }
    // The pane at index i when it exists (it has a handle), else null.
    tagPaneState* PaneAt(int i) const
    {
        if (!CPaneGrid::IsIndex(i) || state.grid.Pane(i).handle == 0)
            return nullptr;
        return &state.grid.Pane(i);
    }
    void Repaint(int i) const { change.panes.push_back(i); }
};

using Handler = CMarletArg (*)(tagCall& call);

// One row per method: its id, its arguments ('N' a number: I2, I4 or BOOL; 'S' a text)
// and what it does.
struct tagMethod
{
    int id;
    std::string_view args;
    Handler run;
};

CMarletArg None()
{
    return {};
}

CMarletArg SetCount(tagCall& c)
{
    const bool ok = c.state.grid.SetCount(c.Int(0));
    // A refused count leaves both flags down, so nothing is laid out again.
    c.change.layout = c.change.all = ok;
    return CMarletArg::Bool(ok);
}

CMarletArg FullPane(tagCall& c)
{
    c.state.grid.SetFullPane(c.Int(0) != 0);
    c.change.layout = c.change.all = true;
    return None();
}

CMarletArg GetCurrent(tagCall& c)
{
    return CMarletArg::I4(c.state.grid.Current());
}

CMarletArg Select(tagCall& c)
{
    const int before = c.state.grid.Current();
    const int start = c.state.grid.PageStart();
    const bool ok = c.state.grid.Select(c.Int(0));
    // A selection can turn the page, which moves panes and needs a new layout; otherwise
    // repainting the former and the new current pane is enough.
    const bool moved = c.state.grid.PageStart() != start;
    // In full-pane mode the pane shown is the current one.
    if (ok && (moved || (c.state.grid.IsFullPane() && c.state.grid.Current() != before)))
    {
        c.change.layout = c.change.all = true;
    }
    else if (ok)
    {
        c.Repaint(before);
        c.Repaint(c.state.grid.Current());
    }
    return CMarletArg::Bool(ok);
}

CMarletArg GetHandle(tagCall& c)
{
    const tagPaneState* pane = c.PaneAt(c.Int(0));
    // 0 stands for a bad index or a pane without a window. The handle leaves as a signed number,
    // negative from 0x80000000 up, and the cast back to unsigned in the methods taking a handle
    // restores it.
    return CMarletArg::I4(pane ? static_cast<int32_t>(pane->handle) : 0);
}

CMarletArg BackColour(tagCall& c)
{
    // Only the three colour bytes are kept: 0xFF123456 becomes 0x123456.
    c.state.backColour = static_cast<uint32_t>(c.Int(0)) & 0xFFFFFFu;
    c.change.all = true;
    return CMarletArg::Bool(true);
}

CMarletArg SetIdle(tagCall& c)
{
    if (tagPaneState* pane = c.PaneAt(c.Int(0)))
    {
        pane->idle = c.Int(1) != 0;
        // The text goes whether idle is switched on or off, so a host has to set it after this
        // call.
        pane->text.clear();
        c.Repaint(c.Int(0));
    }
    return None();
}

CMarletArg IsRectMode(tagCall& c)
{
    const tagPaneState* pane = c.PaneAt(c.Int(0));
    return CMarletArg::I2(pane && pane->rectMode ? 1 : 0);
}

CMarletArg Init(tagCall&)
{
    return CMarletArg::I4(0);
}

CMarletArg RectMode(tagCall& c)
{
    if (tagPaneState* pane = c.PaneAt(c.Int(0)))
        pane->rectMode = c.Int(1) != 0;
    return None();
}

CMarletArg Repaint(tagCall& c)
{
    if (c.PaneAt(c.Int(0)))
        c.Repaint(c.Int(0));
    return None();
}

CMarletArg PtzMode(tagCall& c)
{
    if (tagPaneState* pane = c.PaneAt(c.Int(0)))
    {
        pane->ptzMode = c.Int(1) != 0;
        c.Repaint(c.Int(0));
    }
    return None();
}

CMarletArg PtzSpeed(tagCall& c)
{
    // Out of range values are pulled in, not refused: 0 becomes 1 and 12 becomes 8.
    c.state.ptzSpeed = std::clamp(c.Int(0), 1, 8);
    return None();
}

CMarletArg IsPtzMode(tagCall& c)
{
    const tagPaneState* pane = c.PaneAt(c.Int(0));
    return CMarletArg::I2(pane && pane->ptzMode ? 1 : 0);
}

CMarletArg Text(tagCall& c)
{
    if (tagPaneState* pane = c.PaneAt(c.Int(0)))
    {
        pane->text = c.Text(1);
        c.Repaint(c.Int(0));
    }
    return None();
}

CMarletArg StateIcon(tagCall& c)
{
    const int i = c.state.grid.IndexOf(static_cast<uint32_t>(c.Int(0)));
    // The pane's present index is handed over along with its state, as a task mark records it.
    // Only a call that reports a change causes a repaint.
    if (i >= 0 && ApplyStateIcon(c.state.grid.Pane(i), i, c.Int(1), c.Int(2), c.Int(3)))
        c.Repaint(i);
    return None();
}

CMarletArg IndexOf(tagCall& c)
{
    return CMarletArg::I4(c.state.grid.IndexOf(static_cast<uint32_t>(c.Int(0))));
}

CMarletArg MaxCount(tagCall& c)
{
    const int before = c.state.grid.MaxCount();
    // Setting the same maximum again is no change. A new one raises paneSet too, since child
    // windows must be made or removed before the layout.
    if (c.state.grid.SetMaxCount(c.Int(0)) && c.state.grid.MaxCount() != before)
        c.change.layout = c.change.paneSet = c.change.all = true;
    return None();
}

CMarletArg Arrange(tagCall& c)
{
    c.change.layout = c.change.all = true;
    return None();
}

CMarletArg WantedWidth(tagCall& c)
{
    const CPaneGrid& g = c.state.grid;
    // A full pane takes the client area as it is; the arrangement of the grid has no say then.
    return CMarletArg::I4(g.IsFullPane() ? c.client.width : g.Layout().WantedWidth(c.client.width));
}

CMarletArg WantedHeight(tagCall& c)
{
    const CPaneGrid& g = c.state.grid;
    return CMarletArg::I4(g.IsFullPane() ? c.client.height : g.Layout().WantedHeight(c.client.height));
}

CMarletArg Title(tagCall& c)
{
    const int i = c.state.grid.IndexOf(static_cast<uint32_t>(c.Int(0)));
    if (i >= 0)
    {
        tagPaneState& pane = c.state.grid.Pane(i);
        pane.title = c.Text(1);
        // An empty title is not shown even when asked for. With the flag 0 the text is still
        // stored, only hidden.
        pane.titleShown = c.Int(2) != 0 && !pane.title.empty();
        c.Repaint(i);
    }
    return None();
}

CMarletArg Osd(tagCall& c)
{
    tagOsdOptions& osd = c.state.osd;
    osd.backColour = static_cast<uint32_t>(c.Int(0)) & 0xFFFFFFu;
    osd.textColour = static_cast<uint32_t>(c.Int(1)) & 0xFFFFFFu;
    // Size and position are clamped like the speed, so a position of 9 is taken as 4; any state
    // other than 0 counts as 1.
    osd.size = std::clamp(c.Int(2), 0, 2);
    osd.position = std::clamp(c.Int(3), 0, 4);
    osd.state = c.Int(4) != 0 ? 1 : 0;
    c.change.all = true;
    return None();
}

// Answers -1 for an unknown handle, 2 for a pane with a task mark and 0 for one without.
CMarletArg Mode(tagCall& c)
{
    const int i = c.state.grid.IndexOf(static_cast<uint32_t>(c.Int(0)));
    if (i < 0)
        return CMarletArg::I4(-1);
    return CMarletArg::I4(c.state.grid.Pane(i).taskIndex >= 0 ? 2 : 0);
}

CMarletArg TaskIndex(tagCall& c)
{
    const int i = c.state.grid.IndexOf(static_cast<uint32_t>(c.Int(0)));
    // An unknown handle and a pane without a mark can both give -1; Mode tells the two apart.
    return CMarletArg::I4(i < 0 ? -1 : c.state.grid.Pane(i).taskIndex);
}

CMarletArg ToolStripOffset(tagCall& c)
{
    const int i = c.state.grid.IndexOf(static_cast<uint32_t>(c.Int(0)));
    // An offset exists only when the pane's title is shown, the display is on and it sits at the
    // top; then it is the height of the band, else -1.
    if (i < 0 || !c.state.grid.Pane(i).titleShown || !c.state.osd.On() || !c.state.osd.AtTop())
        return CMarletArg::I4(-1);
    return CMarletArg::I4(c.state.osd.BandHeight());
}

CMarletArg ZoomSelect(tagCall& c)
{
    // Any value but 0 lets a left press start a rectangle in every pane that is not in PTZ mode,
    // whatever the pane's own rectangle mode.
    c.state.zoomSelect = std::clamp(c.Int(0), 0, 2);
    return None();
}

// Rows are searched by id, so their order carries no meaning, but each shape must cover every
// argument its handler reads. The two rows with an empty lambda accept their call and do nothing,
// so hosts get success rather than a refusal.
constexpr tagMethod kMethods[] = {
    {kMethodSetCount, "N", SetCount},
    {kMethodFullPane, "N", FullPane},
    {kMethodGetCurrent, "", GetCurrent},
    {kMethodSelect, "N", Select},
    {kMethodGetHandle, "N", GetHandle},
    {kMethodBackColour, "N", BackColour},
    {kMethodSetIdle, "NN", SetIdle},
    {kMethodIsRectMode, "N", IsRectMode},
    {kMethodInit, "S", Init},
    {kMethodRectMode, "NN", RectMode},
    {kMethodRepaint, "N", Repaint},
    {kMethodPtzMode, "NN", PtzMode},
    {kMethodPtzSpeed, "N", PtzSpeed},
    {kMethodIsPtzMode, "N", IsPtzMode},
    {kMethodText, "NS", Text},
    {kMethodStartOption, "N", [](tagCall&) { return None(); }},
    {kMethodStateIcon, "NNNN", StateIcon},
    {kMethodIndexOf, "N", IndexOf},
    {kMethodMaxCount, "N", MaxCount},
    {kMethodArrange, "", Arrange},
    {kMethodWantedWidth, "", WantedWidth},
    {kMethodWantedHeight, "", WantedHeight},
    {kMethodTitle, "NSN", Title},
    {kMethodOsd, "NNNNN", Osd},
    {kMethodMode, "N", Mode},
    {kMethodTaskIndex, "N", TaskIndex},
    {kMethodOwner, "N", [](tagCall&) { return None(); }},
    {kMethodToolStripOffset, "N", ToolStripOffset},
    {kMethodZoomSelect, "N", ZoomSelect},
};

bool ArgsMatch(std::string_view shape, const CMarletArgs& args)
{
    // The count must match exactly, as there are no optional arguments: "NSN" takes a number, a
    // text and a number, and nothing shorter or longer.
    if (args.size() != shape.size())
        return false;
    for (size_t i = 0; i < shape.size(); ++i)
    {
        const bool ok = shape[i] == 'S' ? args[i].Type() == EMarletArgType::Bstr : args[i].IsNumber();
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

// No value means refused, by an unknown id or by arguments that do not fit; a method without a
// result returns an empty value instead. A refusal happens before the handler runs, so state and
// change are left as they were.
std::optional<CMarletArg> MarletDispatch(tagMarletState& state, const tagMarletClient& client, int dispId,
                                         const CMarletArgs& args, tagMarletChange& change)
{
    for (const tagMethod& m : kMethods)
    {
        if (m.id != dispId)
            continue;
        if (!ArgsMatch(m.args, args))
            return std::nullopt;
        tagCall call{state, client, args, change};
        return m.run(call);
    }
    return std::nullopt;
}
