/*
 * Capture names are made in two steps: GetCaptureNames copies raw names and ids out of the
 * directory tree, and the Build functions clean and join them. Each part goes through SafeFileName
 * before the separators are added, so the layout's own slashes, underscores and brackets are not
 * subject to cleaning. The log functions then describe the outcome of a snapshot as text and as a
 * record.
 */
#include "liveview/CaptureNames.h"

#include "core/base/SafeFileName.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/CodePage.h"

namespace {

namespace CatchLogField {
constexpr size_t kFailed = 8;
constexpr size_t kOne = 12;
constexpr size_t kChannel = 32;
} // namespace CatchLogField

CString NamePart(const CString& name, const CString& id)
{
    return SafeFileName(name) + L"(" + SafeFileName(id) + L")";
}

CString Decimal(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

} // namespace

CString SafeCaptureUser(const CString& user)
{
    return SafeFileName(user);
}

CString BuildCaptureFolder(const CString& folder, const CString& user, const CString& day)
{
    // Only user and day are cleaned; folder is used as given, since it is a path with separators
    // of its own.
    return folder + L"/" + SafeCaptureUser(user) + L"/" + SafeFileName(day);
}

CString BuildCaptureFileName(const tagCaptureNames& names, const CString& time, LPCTSTR extension)
{
    // Names that cleaning leaves unchanged give, for example,
    // "Yard(3)_Cam(1001)_Gate(2)_101500.bmp"; for an IPC device the third part becomes "Cam(0)".
    const CString channel = names.ipc ? NamePart(names.deviceName, L"0")
                                      : NamePart(names.channelName, Decimal(names.channelNumber));
    return NamePart(names.departmentName, Decimal(names.departmentId)) + L"_" +
           NamePart(names.deviceName, names.deviceId) + L"_" + channel + L"_" + SafeFileName(time) + extension;
}

CString BuildCatchPictureLogText(bool saved, const CString& path)
{
    return LangText(L"CatchPIC") + LangText(saved ? L"Success" : L"Fail") + L" " + LangText(L"Path") + L":" + path;
}

tagLogicMsg BuildCatchPictureLog(bool saved, int channel, const std::string& deviceId, const CString& text)
{
    tagLogicMsg record = MakeLogicMsg(DORVAN_LOG_CATCH_PICTURE);
    // The field holds failure, so saved is inverted: a saved picture writes 0.
    record.SetInt(CatchLogField::kFailed, saved ? 0 : 1);
    record.SetInt(CatchLogField::kOne, 1);
    record.SetInt64(CatchLogField::kChannel, channel);
    record.SetDeviceId(deviceId);
    record.SetLongText(kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()), CP_UTF8));
    return record;
}

bool GetCaptureNames(COrganizationDirectory& directory, const char* deviceId, int channel, tagCaptureNames* names)
{
    CFLDevice* device = directory.FindDevice(deviceId);
    CFLXmlNode* parent = device ? directory.FindParent(device) : nullptr;
    // This exit leaves names untouched, but the missing-channel exit below returns false with
    // names partly filled, so use the result only on true.
    if (!device || !parent || !names)
        return false;
    *names = tagCaptureNames();
    // A parent that is not a department is no failure: the name stays empty and the id 0.
    if (auto* department = dynamic_cast<IFLDepartment*>(parent)) {
        names->departmentName = FieldWide(department->departmentName);
        names->departmentId = department->departmentId;
    }
    names->deviceName = FieldWide(device->deviceName);
    names->deviceId = FieldWide(device->deviceId);
    names->ipc = IsIpcDevice(device);
    // An IPC device needs no channel node; channelName stays empty because BuildCaptureFileName
    // uses the device name instead.
    if (!names->ipc) {
        CFLChannel* node = directory.FindChannel(device, channel);
        if (!node)
            return false;
        names->channelName = FieldWide(node->channelName);
        names->channelNumber = node->channelNumber;
    }
    return true;
}
