/*
 * Turns sizes, counts and typed text into rectangles, shares, verdicts and a filled request, with
 * no state kept between calls. Screen placement builds on the picture fit: both use one scale, so
 * a screen stays on its spot of the picture when the window changes size. The checks refuse
 * through their return value and write their out parameter on success alone, so a caller's old
 * value survives a refusal.
 */
#include "tvwall/TvWallRules.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kPictureSourceOffset = 48;
constexpr size_t kPictureSourceWidth = 256;
constexpr size_t kMaxPictureName = 255;
constexpr int kMinInterval = 10;
constexpr int kMaxInterval = 3600;
constexpr size_t kMaxModelNameBytes = 63;

} // namespace

tagTvWallFit FitTvWallPicture(const RECT& client, int w, int h)
{
    tagTvWallFit fit;
    const int cw = client.right - client.left;
    const int ch = client.bottom - client.top;
    if (w <= 0 || h <= 0)
        return fit;
    // The smaller ratio wins, so the whole picture fits and the other direction gets equal
    // margins: 1600 x 900 in a client of 800 x 600 at 0, 0 takes min(0.5, 0.67) = 0.5, which gives
    // 800 x 450 with its top at 75.
    fit.scale = static_cast<float>(std::min(static_cast<double>(cw) / w, static_cast<double>(ch) / h));
    fit.left = static_cast<int>(client.left + (cw - w * fit.scale) * 0.5);
    fit.top = static_cast<int>(client.top + (ch - h * fit.scale) * 0.5);
    fit.width = static_cast<int>(w * fit.scale);
    fit.height = static_cast<int>(h * fit.scale);
    return fit;
}

RECT PlaceTvWallScreen(const RECT& client, int w, int h, int x, int y, int width, int height)
{
    const tagTvWallFit fit = FitTvWallPicture(client, w, h);
    const int cw = client.right - client.left;
    const int ch = client.bottom - client.top;
    // Worked out from the unrounded margin, not from fit.left, so the fraction is cut off once
    // instead of twice. An empty picture has scale 0 and yields a zero-size rectangle at the
    // client's centre.
    const int left = static_cast<int>(client.left + (cw - w * fit.scale) * 0.5 + fit.scale * x);
    const int top = static_cast<int>(client.top + (ch - h * fit.scale) * 0.5 + fit.scale * y);
    return RECT{left, top, left + static_cast<int>(width * fit.scale), top + static_cast<int>(height * fit.scale)};
}

bool IsSafeTvWallPictureName(const char* name)
{
    if (!name || !*name)
        return false;
    const std::string text(name);
    if (text.size() > kMaxPictureName || text == "." || text == "..")
        return false;
    return text.find_first_of("/\\:") == std::string::npos && text.find("..") == std::string::npos;
}

bool MakeTvWallPictureRequest(int wallKey, int kind, const char* serverUrl, const char* serverUrl2,
                              const char* pictureName, const std::string& localPath, tagLogicMsg* request)
{
    if (!request || !IsSafeTvWallPictureName(pictureName) || localPath.size() >= tagLogicMsg::kTextWidth)
        return false;
    *request = MakeLogicMsg(DORVAN_TV_WALL_PICTURE);
    request->result = wallKey;
    request->arg1 = 1;
    request->arg2 = 10;
    request->arg3 = kind;
    // Two sources for the same picture, split by a bar. A null address counts as an empty one and
    // leaves "//" and the name.
    const std::string sources = std::string(serverUrl ? serverUrl : "") + "//" + pictureName + "|" +
                                (serverUrl2 ? serverUrl2 : "") + "//" + pictureName;
    request->SetText(kPictureSourceOffset, kPictureSourceWidth, sources);
    request->SetPathText(localPath);
    return true;
}

std::vector<int> SplitScreenShares(int windows, int screens)
{
    std::vector<int> shares;
    if (screens <= 0 || windows < 0)
        return shares;
    // The remainder goes to the front: 7 windows on 3 screens give 3, 2, 2.
    for (int i = 0; i < screens; ++i)
        shares.push_back(windows / screens + (i < windows % screens ? 1 : 0));
    return shares;
}

bool CheckSendInterval(const std::string& text, int* value)
{
    // At most nine digits keep std::stoi within int, so it cannot throw. Empty text passes here as
    // 0 and then fails the lower limit.
    if (text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int number = text.empty() ? 0 : std::stoi(text);
    if (number < kMinInterval || number > kMaxInterval)
        return false;
    if (value)
        *value = number;
    return true;
}

bool ReadScreenReceiver(const char* sid, int* receiver)
{
    if (!sid || !*sid || std::strlen(sid) > 9)
        return false;
    for (const char* p = sid; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    if (receiver)
        *receiver = std::atoi(sid);
    return true;
}

ModelNameResult CheckModelName(const std::wstring& text, std::string* ansiName)
{
    const size_t first = text.find_first_not_of(L' ');
    const std::wstring name = first == std::wstring::npos ? std::wstring() : text.substr(first);
    if (name.find(L'"') != std::wstring::npos)
        return MODEL_NAME_QUOTE;
    if (name.empty())
        return MODEL_NAME_EMPTY;
    // The limit counts bytes after conversion, because one wide character may take more than one.
    const std::string ansi = kavo::ToNarrow(name);
    if (ansi.size() > kMaxModelNameBytes)
        return MODEL_NAME_TOO_LONG;
    if (ansiName)
        *ansiName = ansi;
    return MODEL_NAME_OK;
}

RECT CdsCheckBoxRect(int k)
{
    const int left = k % 2 == 0 ? 15 : 230;
    const int top = (k / 2) * 30 + 15;
    return RECT{left, top, left + 200, top + 15};
}

tagCdsDialogLayout CdsDialogLayout(int lastBottom)
{
    // Ten boxes end at 150, so b is 15, the height 227 and the buttons start at 160. Up to eight
    // boxes (bottom 120) keep the default layout.
    const int b = std::max(lastBottom - 135, 0);
    tagCdsDialogLayout layout;
    layout.height = b + 212;
    layout.buttonTop = b + 145;
    return layout;
}
