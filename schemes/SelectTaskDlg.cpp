/*
 * Shows the tasks and plans of an import scheme as check boxes created at run time, and tells
 * which are ticked. BuildCheckBoxes needs a filled m_ImportScheme and an existing dialog window;
 * it drops the old boxes, takes the positions from SelectTaskLayout and files each box under its
 * scheme id. OK hides the dialog and calls the bottom tool window. Hiding leaves the boxes alive,
 * so their ticks can still be read through GetCheckedIds during that call.
 */
#include "schemes/SelectTaskDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/WindowSlots.h"
#include "platform/win/CodePage.h"
#include "platform/win/SysMetrics.h"
#include "res/resource.h"
#include "schemes/SelectTaskLayout.h"

#include <cstring>
#include <string_view>

namespace {

// The length is bounded by the field, so a name that fills all 64 bytes without a terminating zero
// is not read past its end.
CString SchemeName(const char (&name)[64])
{
    return CString(kavo::ToWide(std::string_view(name, strnlen(name, sizeof name))).c_str());
}

} // namespace

IMPLEMENT_DYNAMIC(CSelectTaskDlg, CDialog)

BEGIN_MESSAGE_MAP(CSelectTaskDlg, CDialog)
    ON_BN_CLICKED(IDC_SELECT_TASK_OK, &CSelectTaskDlg::OnOkButton)
END_MESSAGE_MAP()

CSelectTaskDlg::CSelectTaskDlg() : CDialog(IDD, nullptr) {}

CSelectTaskDlg::~CSelectTaskDlg()
{
    // The boxes go first, while the dialog and its tooltip control still exist to remove them
    // from.
    ClearCheckBoxes();
    DestroyWindow();
}

BOOL CSelectTaskDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_tips.Create(this);
    return TRUE;
}

BOOL CSelectTaskDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip learns of mouse moves over the boxes only through this relay.
    if (m_tips.GetSafeHwnd())
        m_tips.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

void CSelectTaskDlg::ClearCheckBoxes()
{
    for (auto* boxes : {&m_TaskChecks, &m_PlanChecks}) {
        for (auto& [id, box] : *boxes)
            if (box->GetSafeHwnd()) {
                // The tooltip knows a box by its window handle, so the tool is removed before that
                // handle is destroyed.
                if (m_tips.GetSafeHwnd())
                    m_tips.DelTool(box.get());
                box->DestroyWindow();
            }
        boxes->clear();
    }
    if (m_limitNote && m_limitNote->GetSafeHwnd())
        m_limitNote->DestroyWindow();
    m_limitNote.reset();
}

// Gives null when the window cannot be created; the callers then store nothing, so the two maps
// hold no null box.
std::unique_ptr<CButton> CSelectTaskDlg::MakeBox(const CString& text, UINT id, const CRect& rect)
{
    auto box = std::make_unique<CButton>();
    if (!box->Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, rect, this, id))
        return nullptr;
    box->SetFont(GetFont());
    if (m_tips.GetSafeHwnd())
        m_tips.AddTool(box.get(), text);
    return box;
}

CSize CSelectTaskDlg::ItemSize(int id)
{
    CRect rect;
    if (CWnd* item = GetDlgItem(id))
        item->GetWindowRect(&rect);
    return rect.Size();
}

void CSelectTaskDlg::BuildCheckBoxes()
{
    ClearCheckBoxes();
    const tagSelectTaskLayout layout =
        SelectTaskLayout(static_cast<int>(m_ImportScheme.GetTaskCount()), static_cast<int>(m_ImportScheme.GetPlanCount()),
                         ItemSize(IDC_SELECT_TASK_TASKS_LABEL).cy, ItemSize(IDC_SELECT_TASK_PLANS_LABEL).cy,
                         ItemSize(IDC_SELECT_TASK_OK));

    int i = 0;
    // The index also advances when a box could not be created, so later boxes keep their own
    // position and control id.
    for (CSchemeTask* task = m_ImportScheme.GetFirstTask(); task && i < static_cast<int>(layout.taskBoxes.size());
         task = m_ImportScheme.GetNextTask(), ++i)
        if (auto box = MakeBox(SchemeName(task->name), IDC_SELECT_TASK_FIRST_TASK + i, layout.taskBoxes[i]))
            m_TaskChecks[task->id] = std::move(box);
    i = 0;
    for (CSchemePlan* plan = m_ImportScheme.GetFirstPlan(); plan && i < static_cast<int>(layout.planBoxes.size());
         plan = m_ImportScheme.GetNextPlan(), ++i)
        if (auto box = MakeBox(SchemeName(plan->name), IDC_SELECT_TASK_FIRST_PLAN + i, layout.planBoxes[i]))
            m_PlanChecks[plan->id] = std::move(box);

    // Moves a control without resizing it. The screen rectangle needs no conversion because just
    // its width and height are used.
    auto place = [this](int id, CPoint at, bool shown) {
        CWnd* item = GetDlgItem(id);
        if (!item)
            return;
        CRect rect;
        item->GetWindowRect(&rect);
        item->MoveWindow(at.x, at.y, rect.Width(), rect.Height());
        item->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    };
    place(IDC_SELECT_TASK_TASKS_LABEL, layout.tasksLabel, layout.tasksLabelShown);
    place(IDC_SELECT_TASK_PLANS_LABEL, layout.plansLabel, layout.plansLabelShown);
    place(IDC_SELECT_TASK_OK, layout.okButton, true);
    if (layout.limitNoteShown) {
        m_limitNote = std::make_unique<CWnd>();
        CString note;
        note.Format(LangText(L"Only the first %d tasks and %d plans can be imported."), kSelectTaskMaxBoxes,
                    kSelectTaskMaxBoxes);
        if (m_limitNote->Create(L"Static", note, WS_CHILD | WS_VISIBLE, layout.limitNote, this,
                                IDC_SELECT_TASK_LIMIT_NOTE))
            m_limitNote->SetFont(GetFont());
    }

    CRect centre;
    CCommonData* context = CCommonData::PeekInstance();
    if (CWnd* live = context ? context->GetWindow(SLOT_MANAGE) : nullptr; live && live->GetSafeHwnd())
        live->GetWindowRect(&centre);
    else
        centre = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const CSize size = layout.dialog;
    // Shown before it is sized: the frame's width is known only then, and
    // the 598 include it.
    ShowWindow(SW_SHOW);
    // Centres on the live view, or on the screen without one: a view from x = 100 that is 1000
    // wide puts the dialog at 100 + (1000 - 598) / 2 = 301.
    SetWindowPos(nullptr, centre.left + (centre.Width() - size.cx) / 2, centre.top + (centre.Height() - size.cy) / 2,
                 size.cx, size.cy, SWP_NOZORDER);
}

void CSelectTaskDlg::GetCheckedIds(std::vector<int>& ids, int tasks) const
{
    ids.clear();
    for (const auto& [id, box] : tasks ? m_TaskChecks : m_PlanChecks)
        if (box->GetCheck() == BST_CHECKED)
            ids.push_back(id);
}

void CSelectTaskDlg::OnOkButton()
{
    ShowWindow(SW_HIDE);
    CCommonData* context = CCommonData::PeekInstance();
    // If the slot is empty or holds another kind of window, the cast gives null and OK merely
    // hides the picker.
    if (auto* bar = context ? dynamic_cast<IBottomToolSchemeTarget*>(context->GetWindow(SLOT_BOTTOM_TOOL)) : nullptr)
        bar->ImportSelectedTaskPlans();
}
