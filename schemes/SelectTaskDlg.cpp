#include "schemes/SelectTaskDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "platform/win/CodePage.h"
#include "res/resource.h"

#include <cstring>
#include <string_view>

namespace {

constexpr int kRowHeight = 20;
constexpr int kLeft = 12;
constexpr int kTop = 10;
constexpr int kWidth = 300;

CString SchemeName(const char (&name)[64])
{
    return CString(kavo::ToWide(std::string_view(name, strnlen(name, sizeof name))).c_str());
}

} // namespace

CSelectTaskDlg::CSelectTaskDlg() : CDialog(IDD, nullptr) {}

CSelectTaskDlg::~CSelectTaskDlg()
{
    m_Items.clear();
    DestroyWindow();
}

BOOL CSelectTaskDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    return TRUE;
}

void CSelectTaskDlg::BuildCheckBoxes()
{
    m_Items.clear();
    auto add = [this](int kind, int id, const CString& text) {
        tagCheckItem item{kind, id, std::make_unique<CButton>()};
        const int top = kTop + kRowHeight * static_cast<int>(m_Items.size());
        const UINT control = IDC_SELECT_TASK_FIRST_CHECK + static_cast<UINT>(m_Items.size());
        item.box->Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                         CRect(kLeft, top, kLeft + kWidth, top + kRowHeight - 2), this, control);
        item.box->SetCheck(BST_CHECKED);
        m_Items.push_back(std::move(item));
    };
    for (CSchemeTask* task = m_ImportScheme.GetFirstTask(); task; task = m_ImportScheme.GetNextTask())
        add(kTasks, task->id, LangText(L"Task") + L": " + SchemeName(task->name));
    for (CSchemePlan* plan = m_ImportScheme.GetFirstPlan(); plan; plan = m_ImportScheme.GetNextPlan())
        add(kPlans, plan->id, LangText(L"Plan") + L": " + SchemeName(plan->name));
}

std::vector<int> CSelectTaskDlg::GetCheckedNames(int kind) const
{
    const int wanted = kind == kTasks ? kTasks : kPlans;
    std::vector<int> ids;
    for (const tagCheckItem& item : m_Items)
        if (item.kind == wanted && item.box->GetCheck() == BST_CHECKED)
            ids.push_back(item.id);
    return ids;
}

void CSelectTaskDlg::OnOK()
{
    ShowWindow(SW_HIDE);
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* bar = context ? dynamic_cast<IBottomToolSchemeTarget*>(context->GetWindow(SLOT_BOTTOM_TOOL)) : nullptr)
        bar->ImportSelectedTaskPlans();
}
