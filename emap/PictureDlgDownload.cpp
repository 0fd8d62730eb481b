/*
 * Takes in the map description and the map pictures and puts them to use. OnMapDescription passes
 * a received block to SaveMapXml, which tries it in a separate file, then writes the stored one
 * and reloads the maps. Pictures go from OnMapPictureCheck, which notes the waiting map, through
 * OnMapPictureNeeded, which posts the request, to OnPictureArrived, which shows the map.
 * m_MapDownload marks maps already asked for, so that a request is not repeated, while
 * m_PendingSelect and m_PendingMaps hold the maps waiting for a picture.
 */
#include "emap/PictureDlg.h"

#include "core/context/CommonData.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/MemoryBlock.h"
#include "organisation/favourites/XmlFileText.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/Process.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WinError.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

void CPictureDlg::OnMapDescription(tagLogicMsg& record)
{
    OutputDebugStringA("LOT_Picture_DownXml\n");
    if (record.GetInt(MapField::kResult) != 0)
        return;
    const auto handle = static_cast<uint32_t>(record.GetInt(MapField::kBlock));
    void* block = DorvanBlockFromHandle(handle);
    if (!block)
        return;
    // The record's length is trusted only as far as the block reaches.
    const size_t length = std::min(static_cast<size_t>(std::max(record.GetInt(MapField::kLength), 0)),
                                   DorvanBlockSize(handle));
    // A length of 5000 for a block of 4096 bytes has been cut to 4096, and a negative one raised
    // to 0, which SaveMapXml turns down.
    SaveMapXml(static_cast<const char*>(block), static_cast<int>(length));
    // SaveMapXml reads the block in place, so it is released only afterwards, whether or not the
    // description was accepted.
    DeleteMemory(block);
}

// Returns -1, with the stored file and the tree as they were, for empty data, a failed trial write
// or a description XMLMaps cannot load.
int CPictureDlg::SaveMapXml(const char* data, int length)
{
    if (!data || length <= 0)
        return -1;
    EnsurePictureFolder();
    // A description that does not read is never written over the good one:
    // it is tried from a file beside it first, and the tree stays as it is.
    const std::filesystem::path target = kavo::XmlFilePath(m_szMapXmlPath);
    const std::filesystem::path trial = target.string() + ".new";
    const std::string_view bytes(data, static_cast<size_t>(length));
    {
        // The trial load goes into an XMLMaps of its own, so m_Maps is untouched if it fails. The
        // trial file is deleted before either failure returns, so a rejected description does not
        // stay behind.
        XMLMaps check;
        std::string why;
        const bool written = kavo::CAtomicFile::Write(trial, bytes, &why);
        const bool readable = written && check.LoadFile(trial.string().c_str()) == MAPS_OK;
        // What went wrong with the maps is the operator's to know, not a debugger's.
        if (written && !DeleteFileW(kavo::WidePath(trial)))
            std::fprintf(stderr, "maps: %s could not be removed (error %lu)\n", trial.string().c_str(),
                         static_cast<unsigned long>(GetLastError()));
        if (!written) {
            std::fprintf(stderr, "maps: %s; the maps are kept\n", why.c_str());
            return -1;
        }
        if (!readable) {
            std::fprintf(stderr, "maps: the downloaded map.xml does not read; the maps are kept\n");
            return -1;
        }
    }
    kavo::CAtomicFile::Write(target, bytes);
    m_MapCtrl.SetPicturePath(PictureFolder());
    // Tree items carry pointers into m_Maps, so the tree is emptied together with it, before
    // LoadMaps runs.
    m_Maps.RemoveAll();
    ClearTree();
    m_bMapsLoaded = 0;
    ClosePaneVideo();
    LoadMaps();
    // A hidden window skips the icon refresh; the flag makes the next OnMapAlarm load the maps
    // again and place the window.
    if (IsWindowVisible())
        RefreshIconStates(false, nullptr, 0, -1);
    else
        m_bReloadOnShow = 1;
    return 0;
}

void CPictureDlg::OnMapPictureNeeded(long mapId, LPCTSTR base, LPCTSTR fileName)
{
    // An entry stays until OnPictureArrived erases it, so further calls for the same map return
    // here.
    if (m_MapDownload.count(static_cast<int>(mapId)))
        return;
    const std::string file = kavo::ToNarrow(fileName ? fileName : L"");
    CCommonData* context = CCommonData::PeekInstance();
    const std::string folder = kavo::ToNarrow(PictureFolder().GetString());
    const std::optional<tagLogicMsg> request = MakePictureRequest(
        static_cast<int>(mapId), kavo::ToNarrow(base ? base : L""), file, m_Maps.url2, folder);
    // An empty result means the picture name was refused, and nothing is posted.
    if (!request) {
        std::fprintf(stderr, "maps: picture name refused: %s\n", file.c_str());
        return;
    }
    // 0 is the value for a direct call; OnMapPictureCheck replaces it with 1 or 2.
    m_MapDownload[static_cast<int>(mapId)] = 0;
    if (m_bDownloadPictures && context && context->m_dorvan)
        context->m_dorvan->PostRequest(&*request);
}

// The control switches to a map whose picture may be missing: mode 4 (a
// switch the control itself makes) waits in the pending switches, any other
// in the pending maps, until the picture arrives.
void CPictureDlg::OnMapPictureCheck(int mapId, int mode, const std::string& image)
{
    constexpr int kModeSelect = 4;
    if (mode == kModeSelect) {
        // A map already in the list is being waited for, so a repeated check adds neither an entry
        // nor a request.
        if (std::find(m_PendingSelect.begin(), m_PendingSelect.end(), mapId) != m_PendingSelect.end())
            return;
        m_PendingSelect.push_back(mapId);
    }
    // A bare file name alone is looked up on disk: "plan.bmp" qualifies, "a/plan.bmp" and
    // "../plan.bmp" do not. An empty name is excluded because the path would then name the folder
    // itself and not a picture.
    const bool plainName = !image.empty() && image.find_first_of("/\\") == std::string::npos &&
                           image.find("..") == std::string::npos;
    const CString path = PictureFolder() + L"/" + CString(kavo::ToWide(image).c_str());
    if (plainName && kavo::AnythingAt(kavo::NativePath(path)))
        return;
    // Other modes join their list only after the lookup has not found a picture, so a map whose
    // picture is there never waits.
    if (mode != kModeSelect) {
        if (std::find(m_PendingMaps.begin(), m_PendingMaps.end(), mapId) != m_PendingMaps.end())
            return;
        m_PendingMaps.push_back(mapId);
    }
    OnMapPictureNeeded(mapId, CString(kavo::ToWide(m_Maps.url1).c_str()), CString(kavo::ToWide(image).c_str()));
    // Has to follow the call: an entry made earlier would send OnMapPictureNeeded back without
    // posting a request.
    m_MapDownload[mapId] = mode == kModeSelect ? 2 : 1;
}

void CPictureDlg::OnPictureArrived(int mapId, int result)
{
    OutputDebugStringA("LOT_Picture_DownPic\n");
    // Erased on failure as well as success, so that the picture can be asked for again.
    if (m_MapDownload.erase(mapId) > 0)
        OutputDebugStringA("m_MapDownload found and erase it\n");
    const short id = static_cast<short>(mapId);
    if (result != 0) {
        const auto it = std::find(m_PendingMaps.begin(), m_PendingMaps.end(), mapId);
        if (it != m_PendingMaps.end())
            m_PendingMaps.erase(it);
        OutputDebugStringA("download image the error take place\n");
        // The map is shown even without its picture, with -1 where an arrived picture passes 0.
        m_MapCtrl.ShowMap(id, -1);
        RefreshIconStates(false, nullptr, 0, -1);
        return;
    }
    // The longest waiting switch alone is compared, and the list is emptied whatever the outcome:
    // with 7 and then 9 waiting, the arrival of 7 shows map 7 and forgets 9.
    if (!m_PendingSelect.empty() && m_PendingSelect.front() == mapId) {
        m_MapCtrl.ShowMap(id, 0);
        RefreshIconStates(false, nullptr, 0, -1);
        m_PendingSelect.clear();
        return;
    }
    m_PendingSelect.clear();
    const auto pending = std::find(m_PendingMaps.begin(), m_PendingMaps.end(), mapId);
    if (pending != m_PendingMaps.end()) {
        m_MapCtrl.ShowMap(id, 0);
        RefreshIconStates(false, nullptr, 0, -1);
        m_PendingMaps.erase(pending);
        OutputDebugStringA("LOT_Picture_DownPic mapId == (*it)\n");
        return;
    }
    // Nothing waits for this map. It is shown all the same, and what the tree lookup finds decides
    // only which debug line is written.
    HTREEITEM item = m_MapTree.GetSelectedItem();
    if (!item)
        item = m_MapTree.GetRootItem();
    const int kind = GetItemKind(item);
    HTREEITEM parent = item ? m_MapTree.GetParentItem(item) : nullptr;
    // Item data is read as an XMLImage for kind 1 alone, so the kind is checked before the cast.
    auto mapOf = [this](HTREEITEM node) -> XMLImage* {
        return GetItemKind(node) == 1 ? reinterpret_cast<XMLImage*>(m_MapTree.GetItemData(node)) : nullptr;
    };
    // A selected camera or alarm device is not a map itself, so its parent item is tried next.
    XMLImage* image = mapOf(item) ? mapOf(item) : mapOf(parent);
    m_MapCtrl.ShowMap(id, 0);
    RefreshIconStates(false, nullptr, 0, -1);
    if ((kind == 1 || kind == 2 || kind == 6) && image && image->id == mapId)
        OutputDebugStringA("LOT_Picture_DownPic image != NULL && mapId == image->_id\n");
    else
        OutputDebugStringA("LOT_Picture_DownPic not found compalible condition\n");
}
