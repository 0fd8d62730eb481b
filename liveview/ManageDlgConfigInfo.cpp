#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/pelmar/Pelmar.h"

// The configuration module's questions to a device (request 420) and the
// answers handed back to the module.

namespace {

// Kind of Kavo_Config_SetInfo that carries an answered configuration record.
constexpr int kConfigInfoAnswer = 1;

} // namespace

void CManageDlg::PostConfigInfo(const BYTE* record, int size)
{
    // Without the device service no answer would ever come to end the wait.
    IDorvan* module = Module();
    if (!module)
        return;
    if (const std::optional<tagLogicMsg> request = m_ConfigInfo.Post(record, size))
        module->PostRequest(&*request);
}

void CManageDlg::OnConfigInfoResult(int id, int result, int value1, int value2)
{
    std::optional<std::vector<BYTE>> record = m_ConfigInfo.Answer(id, result, value1, value2);
    CCommonData* context = CCommonData::PeekInstance();
    if (record && context && context->m_configHandle)
        Kavo_Config_SetInfo(context->m_configHandle, kConfigInfoAnswer, record->data(),
                            static_cast<int>(record->size()));
}
